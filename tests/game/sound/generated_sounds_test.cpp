// The sounds the build synthesises, as samples: the music loop joins without a click, and the
// effects start and end at rest, so neither pops when a channel starts or stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The 16-bit samples of a PCM WAV file's data chunk (empty when there is none).
std::vector<int> Samples(const std::string& name) {
    std::ifstream in(std::filesystem::path(IDLEPARK_GENERATED_ASSETS) / "audio" / (name + ".wav"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> out;
    auto u32 = [&](size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
        if (std::memcmp(&bytes[at], "data", 4) != 0) continue;
        const size_t end = std::min(bytes.size(), at + 8 + u32(at + 4));
        for (size_t i = at + 8; i + 1 < end; i += 2) {
            std::int16_t v;
            std::memcpy(&v, &bytes[i], 2);
            out.push_back(v);
        }
        break;
    }
    return out;
}

TEST(GeneratedSamples, TheMusicLoopJoinsWithoutAClick) {
    const std::vector<int> music = Samples("bgm_main");
    ASSERT_GT(music.size(), 44100u);
    std::vector<int> steps;
    for (size_t i = 1; i < music.size(); ++i) steps.push_back(std::abs(music[i] - music[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int usual = steps[steps.size() * 99 / 100];
    // From the last sample back to the first is a step like any other of the music.
    EXPECT_LE(std::abs(music.front() - music.back()), usual);
    // And the track does not fade at the seam: its first and last 50 ms are not much quieter
    // than the music's usual level.
    constexpr size_t kWindow = 2205;
    auto level = [&](size_t from) {
        long long sum = 0;
        for (size_t i = from; i < from + kWindow; ++i) sum += std::abs(music[i]);
        return double(sum) / kWindow;
    };
    std::vector<double> levels;
    for (size_t from = 0; from + kWindow <= music.size(); from += kWindow) levels.push_back(level(from));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double median = levels[levels.size() / 2];
    EXPECT_GT(level(0), 0.5 * median);
    EXPECT_GT(level(music.size() - kWindow), 0.5 * median);
}

TEST(GeneratedSamples, EffectsStartAndEndAtRest) {
    for (const char* name : {"Click", "Summon", "Bomb", "sfx_lobby_wheel_pin", "sfx_lobby_wheel_reward"}) {
        const std::vector<int> s = Samples(name);
        ASSERT_GT(s.size(), 100u) << name;
        EXPECT_LE(std::abs(s.front()), 64) << name;
        EXPECT_LE(std::abs(s.back()), 64) << name;
        EXPECT_GT(*std::max_element(s.begin(), s.end()), 3000) << name << " is heard";
    }
}

TEST(GeneratedSamples, TheToastsSoundIsSofterThanTheFanfare) {
    // A refused press's "no" sits under a click; the habitat's fanfare is a proper cheer.
    for (const char* name : {"Toast", "Fanfare"}) {
        const std::vector<int> s = Samples(name);
        ASSERT_GT(s.size(), 100u) << name;
        EXPECT_LE(std::abs(s.front()), 64) << name;
        EXPECT_LE(std::abs(s.back()), 64) << name;
    }
    const std::vector<int> toast = Samples("Toast"), fanfare = Samples("Fanfare");
    EXPECT_LT(*std::max_element(toast.begin(), toast.end()), *std::max_element(fanfare.begin(), fanfare.end()));
    EXPECT_LT(toast.size(), 44100u / 2) << "short";
    EXPECT_GT(fanfare.size(), 44100u) << "a held chord";
}

}  // namespace
