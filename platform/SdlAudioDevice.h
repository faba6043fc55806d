#pragma once
// engine::AudioDevice over SDL_mixer: each voice is a mixer channel playing a clip decoded
// once from its WAV file and kept. Channels grow (up to kMaxChannels) when all are busy.
// A voice id names one playing of a clip; after it ends, its channel may carry another voice,
// and the old id reads as not playing. The mixer groups' volumes reach the device already
// multiplied into each voice's volume.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace platform {

class SdlAudioDevice final : public engine::AudioDevice {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;

    struct OpenResult {
        std::unique_ptr<SdlAudioDevice> device;
        std::string error;  // why there is no sound device
        explicit operator bool() const { return device != nullptr; }
    };
    // Opens the default output (44.1 kHz stereo).
    static OpenResult Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int Play(const engine::AudioClipInfo& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    void Update(float dt) override;
    void Prepare(const engine::AudioClipInfo& clip) override;
    // Holds every voice where it is (a minimised window), or lets them go on.
    void SetPaused(bool paused);

    int channelCount() const { return int(channelVoice_.size()); }

private:
    SdlAudioDevice() = default;
    Mix_Chunk* Chunk(const std::string& file);
    int ChannelOf(int voice) const;  // -1 when the voice has ended

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> unreadable_;
    std::vector<int> channelVoice_;  // the voice on each channel, 0 for none
    std::unordered_map<int, int> voiceChannel_;
    int nextVoice_ = 1;
};

}  // namespace platform
