#include "platform/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/core/Log.h"
#include "platform/QuietStderr.h"

namespace platform {
namespace {
int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudioDevice::OpenResult SdlAudioDevice::Open() {
    OpenResult result;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        result.error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->channelVoice_.assign(size_t(Mix_AllocateChannels(kInitialChannels)), 0);
    result.device = std::move(device);
    return result;
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::Chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    if (unreadable_.count(file)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        engine::Debug::LogWarningFormat("audio: cannot read {}: {}", file, Mix_GetError());
        unreadable_.insert(file);
        return nullptr;
    }
    // SDL_mixer converts into a buffer sized for the conversion's widest step (twice or four
    // times the samples it ends with) and keeps all of it: the chunk keeps only its samples.
    if (chunk->allocated && chunk->alen > 0)
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
    chunks_.emplace(file, chunk);
    return chunk;
}

void SdlAudioDevice::Prepare(const engine::AudioClipInfo& clip) { Chunk(clip.file); }

int SdlAudioDevice::Play(const engine::AudioClipInfo& clip, bool loop, float volume) {
    Mix_Chunk* chunk = Chunk(clip.file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channelCount() < kMaxChannels) {
        channelVoice_.resize(size_t(Mix_AllocateChannels(std::min(kMaxChannels, channelCount() * 2))), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= channelCount()) {
        engine::Debug::LogWarningFormat("audio: no free channel for {}", clip.file);
        return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (int old = channelVoice_[size_t(channel)]) voiceChannel_.erase(old);
    int voice = nextVoice_++;
    channelVoice_[size_t(channel)] = voice;
    voiceChannel_[voice] = channel;
    return voice;
}

int SdlAudioDevice::ChannelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || channelVoice_[size_t(it->second)] != voice) return -1;
    return Mix_Playing(it->second) ? it->second : -1;
}

void SdlAudioDevice::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::IsPlaying(int voice) const { return ChannelOf(voice) >= 0; }

void SdlAudioDevice::SetVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void SdlAudioDevice::Update(float) {
    // Forget voices that have ended, so the table stays as small as what plays.
    for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
        if (!Mix_Playing(it->second)) {
            channelVoice_[size_t(it->second)] = 0;
            it = voiceChannel_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
