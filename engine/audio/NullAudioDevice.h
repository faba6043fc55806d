#pragma once
// The device of tests and headless runs: plays nothing, keeps the time of every voice and
// ends a voice once its clip's duration has passed in the real time handed to Update (a
// looping voice runs until stopped). It also remembers every clip it was asked to start.
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    struct Voice {
        int id = 0;
        AudioClipInfo clip;
        bool loop = false;
        float volume = 1;
        double elapsed = 0;  // seconds since it started
    };

    int Play(const AudioClipInfo& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    void Update(float dt) override;

    const Voice* Find(int voice) const;
    const std::vector<Voice>& voices() const { return voices_; }     // playing now, in start order
    const std::vector<AudioClipInfo>& history() const { return history_; }  // every start, in order

private:
    std::vector<Voice> voices_;
    std::vector<AudioClipInfo> history_;
    int nextId_ = 1;
};

}  // namespace engine
