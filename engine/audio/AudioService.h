#pragma once
// Sound on the running engine: the device voices are played on, the voices of every audio
// source, and the live state of every mixer in use.
//
// Each frame: the device's Update gets the real frame time at the start of the tick (so a
// voice started during a frame counts from the next one); in the Animate phase mixer
// transitions advance, voices that ended are dropped, and every voice gets its source's
// volume x group gain.
//
// The device belongs to the caller (the platform); it must outlive the engine or be detached
// with SetDevice(nullptr). Without one the service uses its own NullAudioDevice.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioClip;
class AudioSource;

class AudioService final : public EngineService {
public:
    AudioService() : EngineService(ServiceOrder::Audio) {}
    ~AudioService() override;

    // The service of the current engine (made on first use), or nullptr without an engine.
    static AudioService* Current();
    // The same, but never makes one.
    static AudioService* Find();

    // Stops every voice on the device in use and switches to `device` (nullptr: the null device).
    void SetDevice(AudioDevice* device);
    AudioDevice& device() { return *device_; }
    NullAudioDevice& nullDevice() { return null_; }

    void Step(TickPhase phase) override;

    // Voices, for AudioSource. `scale` multiplies the source's volume; `main` marks the
    // source's clip (as opposed to its one-shots).
    int StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float scale, bool main);
    void StopVoices(const AudioSource& source, bool mainOnly);
    bool IsPlaying(const AudioSource& source) const;
    int voiceCount() const { return int(voices_.size()); }

    // The live state of `mixer` on this engine, made at its start snapshot on first use.
    AudioMixer::State& MixerState(const AudioMixer& mixer);

private:
    struct Voice {
        int id = 0;
        Ref<AudioSource> source;
        float scale = 1;
        bool main = false;
    };
    struct Mixer {
        Ref<AudioMixer> mixer;
        AudioMixer::State state;
    };
    void ApplyVolumes();

    NullAudioDevice null_;
    AudioDevice* device_ = &null_;
    std::vector<Voice> voices_;
    std::map<std::uint64_t, Mixer> mixers_;  // by the mixer's instance id
};

}  // namespace engine
