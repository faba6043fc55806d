#pragma once
// Plays decoded clips. The platform implements it over SDL_mixer; tests and headless runs use
// NullAudioDevice, which ends a voice after the clip's duration.
#include <string>

namespace engine {

struct AudioClipInfo {
    std::string file;      // absolute path of the WAV file
    float duration = 0;    // seconds
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a voice; returns its id (> 0), or 0 when it could not start.
    virtual int Play(const AudioClipInfo& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;  // 0..1
    // Called once per frame with the real time step.
    virtual void Update(float dt) {}
    // Decodes `clip` ahead of its first Play, so that Play does not wait for it. May be called
    // from another thread while nothing else uses the device (the start, before it is attached).
    virtual void Prepare(const AudioClipInfo& clip) {}
};

}  // namespace engine
