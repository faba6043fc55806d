#pragma once
// A sound asset: a WAV file and what its header says (rate, channels, length). Loaded by path
// without extension, "audio/Click" -> <assets>/audio/Click.wav, once per path and kept for the
// process; set-up data refers to one as "#audio/Click". The name is the file's stem ("Click").
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"

namespace engine {

// What a WAV header says about its samples.
struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::uint64_t frames = 0;  // samples per channel
    float duration() const { return sampleRate > 0 ? float(double(frames) / sampleRate) : 0.0f; }
};

class AudioClip final : public Object {
public:
    AudioClip(std::string name, std::filesystem::path file, WavFormat format);

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }
    float length() const { return format_.duration(); }  // seconds
    int frequency() const { return format_.sampleRate; }
    int channels() const { return format_.channels; }
    const WavFormat& format() const { return format_; }
    AudioClipInfo info() const { return {file_.string(), length()}; }

    // The clip at asset `path` (cached), or nullptr with an error logged.
    static AudioClip* Load(std::string_view path);
    // A clip of any WAV file, not cached; nullptr with an error logged when it is not a WAV.
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // Reads the header of a RIFF/WAVE file (PCM or float); nothing when it is not one.
    static std::optional<WavFormat> ReadWavHeader(const std::filesystem::path& file);
    // Drops every cached clip; Refs to them read empty.
    static void UnloadAll();

private:
    std::string name_;
    std::filesystem::path file_;
    WavFormat format_;
};

}  // namespace engine
