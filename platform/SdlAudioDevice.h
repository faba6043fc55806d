#pragma once
// engine::AudioDevice over SDL's audio output: each voice is a channel of its own mixer playing
// a clip decoded once from its WAV file (into the output's format) and kept; the channels are
// mixed as SDL_mixer mixes them (SDL_MixAudioFormat at the channel's volume, in channel order).
// Channels grow (up to kMaxChannels) when all are busy.
// A voice id names one playing of a clip; after it ends, its channel may carry another voice,
// and the old id reads as not playing. The mixer groups' volumes reach the device already
// multiplied into each voice's volume.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioDevice.h"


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
    // A clip's samples in the output's format. Where every frame of a 16-bit stereo output
    // has the same sample in both channels (a mono clip, converted), only one of the two is
    // kept, and the mixer writes it to both: half the memory, the same bytes mixed.
    struct Samples {
        std::vector<std::uint8_t> bytes;
        bool doubled = false;  // each 16-bit sample of `bytes` is both channels of a frame
        std::size_t size() const { return doubled ? 2 * bytes.size() : bytes.size(); }  // in the output's bytes
        bool empty() const { return bytes.empty(); }
    };
    // What the mixing thread reads and the game changes under the device's lock.
    struct Channel {
        const Samples* clip = nullptr;
        std::size_t at = 0;       // the next byte to mix
        bool playing = false;     // until its last byte is mixed, or for ever when looping
        bool looping = false;
        bool paused = false;
        int volume = 128;         // 0..128, as SDL_MixAudioFormat takes it
    };

    SdlAudioDevice() = default;
    const Samples* Chunk(const std::string& file);
    void Keep(Samples& samples, const std::uint8_t* data, std::size_t length) const;
    int ChannelOf(int voice) const;  // -1 when the voice has ended
    bool ChannelPlaying(int channel) const;
    int StartOnFreeChannel(const Samples& clip, bool loop);
    static void MixCallback(void* self, std::uint8_t* stream, int length);
    void Mix(std::uint8_t* stream, int length);

    std::uint32_t output_ = 0;  // SDL_AudioDeviceID
    int freq_ = 0, channels_ = 0;
    std::uint16_t format_ = 0;
    std::uint8_t silence_ = 0;
    std::vector<Channel> mixer_;
    std::vector<std::uint8_t> expanded_;  // the mixing thread's: a doubled clip's frames, both channels
    std::unordered_map<std::string, std::unique_ptr<Samples>> chunks_;
    std::unordered_set<std::string> unreadable_;
    std::vector<int> channelVoice_;  // the voice on each channel, 0 for none
    std::unordered_map<int, int> voiceChannel_;
    int nextVoice_ = 1;
};

}  // namespace platform
