/*
 * Tracks the voices that audio sources start on a device and holds the playing state of each mixer
 * in use. Step drives both: the device updates in SdkEvents, then Animate advances the mixers and
 * ApplyVolumes drops finished voices and sets the volume of the rest.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

// The device must still exist here, as the remaining voices are stopped on it.
AudioService::~AudioService() {
    for (const Voice& v : voices_) device_->Stop(v.id);
}

AudioService* AudioService::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->Get<AudioService>() : nullptr;
}

AudioService* AudioService::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<AudioService>() : nullptr;
}

// Null selects the built-in null device. Voice ids mean something only to the device that issued
// them, so the old voices are stopped and forgotten before the switch.
void AudioService::SetDevice(AudioDevice* device) {
    if (!device) device = &null_;
    if (device == device_) return;
    for (const Voice& v : voices_) device_->Stop(v.id);
    voices_.clear();
    device_ = device;
}

void AudioService::Step(TickPhase phase) {
    const TimeState& time = Engine::Current().time();
    if (phase == TickPhase::SdkEvents) {
        device_->Update(time.unscaledDeltaTime);
    } else if (phase == TickPhase::Animate) {
        for (auto it = mixers_.begin(); it != mixers_.end();) {
            const AudioMixer* m = it->second.mixer.Get();
            if (!m) {
                // A mixer that has been unloaded leaves its Ref empty, and its state goes with it.
                it = mixers_.erase(it);
                continue;
            }
            m->Advance(it->second.state, m->updateMode() == AudioMixer::UpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
            ++it;
        }
        // Comes after the mixers advance, so volumes are worked out from this frame's state.
        ApplyVolumes();
    }
}

void AudioService::ApplyVolumes() {
    // Voices whose source is gone are removed first because the loop below dereferences every
    // source.
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source && device_->IsPlaying(v.id)) return false;
        device_->Stop(v.id);
        return true;
    });
    for (const Voice& v : voices_) device_->SetVolume(v.id, std::min(v.source->EffectiveVolume() * v.scale, 1.0f));
}

int AudioService::StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float scale, bool main) {
    int id = device_->Play(clip.info(), loop, std::min(source.EffectiveVolume() * scale, 1.0f));
    // A voice that could not start has id 0 and is not tracked.
    if (id > 0) voices_.push_back({.id = id, .source = &source, .scale = scale, .main = main});
    return id;
}

void AudioService::StopVoices(const AudioSource& source, bool mainOnly) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.Get() != &source || (mainOnly && !v.main)) return false;
        device_->Stop(v.id);
        return true;
    });
}

bool AudioService::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.Get() == &source && device_->IsPlaying(v.id); });
}

// State is created from the start snapshot the first time a mixer is asked for.
AudioMixer::State& AudioService::MixerState(const AudioMixer& mixer) {
    auto it = mixers_.find(mixer.GetInstanceID());
    if (it == mixers_.end())
        it = mixers_.emplace(mixer.GetInstanceID(), Mixer{.mixer = const_cast<AudioMixer*>(&mixer), .state = mixer.MakeState()}).first;
    return it->second.state;
}

}  // namespace engine
