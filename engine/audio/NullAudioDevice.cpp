#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times summed in floats fall a hair short of the exact total (ten steps of 0.1 s make
// 0.99999994 s); a voice this close to its end has ended.
constexpr double kEndTolerance = 1e-5;

}  // namespace

int NullAudioDevice::Play(const AudioClipInfo& clip, bool loop, float volume) {
    Voice v;
    v.id = nextId_++;
    v.clip = clip;
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    voices_.push_back(v);
    history_.push_back(clip);
    return v.id;
}

void NullAudioDevice::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudioDevice::IsPlaying(int voice) const { return Find(voice) != nullptr; }

void NullAudioDevice::SetVolume(int voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioDevice::Update(float dt) {
    for (Voice& v : voices_) v.elapsed += std::max(dt, 0.0f);
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= double(v.clip.duration) - kEndTolerance; });
}

const NullAudioDevice::Voice* NullAudioDevice::Find(int voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

}  // namespace engine
