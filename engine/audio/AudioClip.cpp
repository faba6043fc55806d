/*
 * Turns WAV files into sound assets by reading just their headers; a clip keeps the file's path
 * and format, not its samples. Load checks a per-path cache, locates the file through Resources
 * and passes it to LoadFile, which relies on ReadWavHeader to accept or reject it. The cache owns
 * the clips that Load returns as raw pointers, so those pointers are good until UnloadAll.
 */
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

// WAV numbers are little-endian. The top byte is widened first because shifting an int by 24 could
// reach its sign bit. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

[[maybe_unused]] const bool g_registered = [] {
    AssetTypes::Register(typeid(AudioClip), [](std::string_view path) -> Object* { return AudioClip::Load(path); });
    return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, std::filesystem::path file, WavFormat format)
    : name_(std::move(name)), file_(std::move(file)), format_(format) {}

std::optional<WavFormat> AudioClip::ReadWavHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;

    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WavFormat f;
    int blockAlign = 0;
    bool haveFormat = false;
    std::uint64_t at = 12;
    // A chunk head takes eight bytes, so a shorter tail ends the walk.
    while (at + 8 <= fileSize) {
        unsigned char head[8];
        in.seekg(std::streamoff(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        std::uint64_t size = U32(head + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16) return std::nullopt;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            const std::uint16_t tag = U16(fmt);
            // 1 PCM, 3 IEEE float, 0xFFFE extensible (the sub-format decides; the layout is the same).
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return std::nullopt;
            f.channels = U16(fmt + 2);
            f.sampleRate = int(U32(fmt + 4));
            blockAlign = U16(fmt + 12);
            f.bitsPerSample = U16(fmt + 14);
            if (f.channels == 0 || f.sampleRate == 0 || blockAlign == 0) return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            // The frame count divides by blockAlign, which is known and nonzero only after a fmt
            // chunk.
            if (!haveFormat) return std::nullopt;
            // Streaming writers leave the size unset (0 or ~0): the data runs to the end of the file.
            if (size == 0 || body + size > fileSize) size = fileSize - body;
            // With blockAlign 4, 176400 bytes make 44100 frames; a partial last frame is dropped.
            f.frames = size / std::uint64_t(blockAlign);
            return f;
        }
        // A 5-byte chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return std::nullopt;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    auto format = ReadWavHeader(file);
    if (!format) {
        Debug::LogError("AudioClip: " + file.string() + " is not a readable WAV file");
        return nullptr;
    }
    return std::make_unique<AudioClip>(file.stem().string(), std::filesystem::absolute(file), *format);
}

AudioClip* AudioClip::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    // The path is tried with the extension added, then as given, so "audio/Click.wav" works too
    // but is cached under its own key.
    std::optional<std::filesystem::path> file = Resources::Locate(std::string(path) + ".wav");
    if (!file) file = Resources::Locate(path);
    if (!file) {
        Debug::LogError("AudioClip: no sound file for '" + std::string(path) + "'");
        return nullptr;
    }
    auto clip = LoadFile(*file);
    // Failures are not cached, so a later call tries the file again.
    if (!clip) return nullptr;
    AudioClip* raw = clip.get();
    cache.emplace(std::string(path), std::move(clip));
    return raw;
}

void AudioClip::UnloadAll() { Cache().clear(); }

}  // namespace engine
