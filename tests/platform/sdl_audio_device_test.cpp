#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "platform/SdlAudioDevice.h"
#include "tests/support/TempDirectory.h"

namespace {

// A 16-bit mono WAV of `samples` at `rate`.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(data));
}

// A silent one of `seconds` at 22.05 kHz.
void WriteSilentWav(const std::string& path, double seconds) { WriteWav(path, std::vector<std::int16_t>(size_t(seconds * 22050)), 22050); }

// SDL's dummy output consumes sound in real time without a sound card, as on CI. Clips
// last far longer than the test, so nothing ends on its own while it runs.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = platform::SdlAudioDevice::Open();
        if (!opened) GTEST_SKIP() << "no SDL dummy audio output: " << opened.error;
        WriteSilentWav((dir / "long.wav").string(), 30);
        clip.file = (dir / "long.wav").string();
        clip.duration = 30;
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    testsupport::TempDirectory dir;
    // Declared after dir and so destroyed before it: the device goes first, then the directory
    // that holds its clip.
    platform::SdlAudioDevice::OpenResult opened;
    engine::AudioClipInfo clip;
};

TEST_F(SdlAudioDeviceTest, VoicesPlayStopAndKeepTheirIdentity) {
    platform::SdlAudioDevice& device = *opened.device;
    int a = device.Play(clip, false, 1.0f);
    int b = device.Play(clip, true, 0.5f);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));

    device.Stop(a);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));
    device.Update(0.016f);
    // The freed channel carries the next voice; the stopped id still reads as ended.
    int c = device.Play(clip, false, 1.0f);
    ASSERT_GT(c, 0);
    EXPECT_NE(c, a);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(c));
    device.SetVolume(a, 1.0f);  // an ended voice: nothing happens
    device.Stop(a);
    EXPECT_TRUE(device.IsPlaying(c));
    EXPECT_FALSE(device.IsPlaying(12345));
}

TEST_F(SdlAudioDeviceTest, GrowsChannelsWhenAllAreBusy) {
    platform::SdlAudioDevice& device = *opened.device;
    std::vector<int> voices;
    // The voices loop, so none gives its channel back and the last five cannot fit into the
    // initial channels.
    for (int i = 0; i < platform::SdlAudioDevice::kInitialChannels + 5; ++i) voices.push_back(device.Play(clip, true, 0.1f));
    for (int v : voices) EXPECT_GT(v, 0);
    EXPECT_GT(device.channelCount(), platform::SdlAudioDevice::kInitialChannels);
    for (int v : voices) EXPECT_TRUE(device.IsPlaying(v));
}

TEST_F(SdlAudioDeviceTest, AnUnreadableClipWarnsOnce) {
    engine::LogCapture log;
    engine::AudioClipInfo missing{(dir / "none.wav").string(), 1};
    // A failed Play returns 0, which no running voice has as its id.
    EXPECT_EQ(opened.device->Play(missing, false, 1), 0);
    EXPECT_EQ(opened.device->Play(missing, false, 1), 0);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "none.wav"), 1);
}

// What the device mixes, as SDL's "disk" output writes it: stereo 16-bit at 44.1 kHz clips
// (the output's own format, so no conversion changes a sample) of 100 frames of (1000, -1000).
class MixedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").string().c_str(), 1);
        opened = platform::SdlAudioDevice::Open();
        if (!opened) GTEST_SKIP() << "no SDL disk audio output: " << opened.error;
        std::ofstream out((dir / "tone.wav").string(), std::ios::binary);
        const std::uint32_t frames = 100, data = frames * 4;
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + data);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        u32(44100 * 4);
        u16(4);
        u16(16);
        out.write("data", 4);
        u32(data);
        for (std::uint32_t i = 0; i < frames; ++i) {
            u16(std::uint16_t(1000));
            u16(std::uint16_t(std::int16_t(-1000)));
        }
        tone = {(dir / "tone.wav").string(), float(frames) / 44100};
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Stops the output and reads what it wrote, from its first sound on.
    std::vector<std::int16_t> Heard() {
        SDL_Delay(300);
        opened.device.reset();
        std::ifstream in((dir / "out.raw").string(), std::ios::binary);
        std::vector<std::int16_t> samples;
        for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), 2);) samples.push_back(v);
        auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
        return {first, samples.end()};
    }

    testsupport::TempDirectory dir;
    platform::SdlAudioDevice::OpenResult opened;
    engine::AudioClipInfo tone;
};

TEST_F(MixedOutput, AClipPlaysOnceAtItsVolumeAndALoopRunsOnWithoutAGap) {
    struct Case {
        bool loop;
        float volume;
        std::int16_t left;
    };
    for (const Case c : {Case{false, 1.0f, 1000}, Case{true, 0.5f, 500}}) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        opened.device.reset();  // each case on an output of its own, writing the file anew
        opened = platform::SdlAudioDevice::Open();
        ASSERT_TRUE(opened) << opened.error;
        ASSERT_GT(opened.device->Play(tone, c.loop, c.volume), 0);
        const std::vector<std::int16_t> heard = Heard();
        const size_t sounding = c.loop ? heard.size() : 200;  // samples: 100 frames of two channels
        ASSERT_GE(heard.size(), c.loop ? size_t(2048) : sounding);  // a loop: at least one buffer, ten times round
        for (size_t i = 0; i < heard.size(); ++i) {
            const std::int16_t expected = i >= sounding ? 0 : i % 2 == 0 ? c.left : std::int16_t(-c.left);
            ASSERT_EQ(heard[i], expected) << "sample " << i;
        }
    }
}

TEST_F(MixedOutput, VoicesAddUpAndAStoppedOneFallsSilent) {
    const int a = opened.device->Play(tone, true, 0.25f);
    const int b = opened.device->Play(tone, true, 0.25f);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    SDL_Delay(200);
    opened.device->Stop(a);
    opened.device->Stop(b);
    // A buffer may have been mixed between the two plays or the two stops: one voice, 250.
    std::set<int> left;
    const std::vector<std::int16_t> heard = Heard();
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
        left.insert(heard[i]);
        ASSERT_EQ(heard[i + 1], -heard[i]) << "frame " << i / 2;
    }
    EXPECT_TRUE(left.count(500)) << "two voices at a quarter each add up to a half";
    for (int v : left) EXPECT_TRUE(v == 0 || v == 250 || v == 500) << v;
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 0) << "silent once both are stopped";
}

// A mono clip at the output's rate: SDL's converter gives both channels of each frame the same
// sample, so the device keeps one and mixes it into both. What is heard is SDL's conversion of
// the clip as it is, once and looping over buffer edges (3000 frames, buffers of 1024).
TEST_F(MixedOutput, AMonoClipSoundsAsSdlConvertsItInBothChannels) {
    const std::uint32_t frames = 3000;
    std::vector<std::int16_t> mono(frames);
    for (std::uint32_t i = 0; i < frames; ++i) mono[i] = std::int16_t(int((i * 7919u) % 65535u) - 32767);  // -32767..32767, no 0 first
    WriteWav((dir / "mono.wav").string(), mono, 44100);
    SDL_AudioCVT cvt;
    ASSERT_GT(SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 44100, AUDIO_S16SYS, 2, 44100), 0);
    cvt.len = int(frames * 2);
    std::vector<std::uint8_t> work(std::size_t(cvt.len) * std::size_t(cvt.len_mult));
    std::memcpy(work.data(), mono.data(), std::size_t(cvt.len));
    cvt.buf = work.data();
    ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
    ASSERT_EQ(cvt.len_cvt, int(frames * 4));
    std::vector<std::int16_t> converted(frames * 2);
    std::memcpy(converted.data(), work.data(), converted.size() * 2);
    const engine::AudioClipInfo clip{(dir / "mono.wav").string(), float(frames) / 44100};
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        opened.device.reset();
        opened = platform::SdlAudioDevice::Open();
        ASSERT_TRUE(opened) << opened.error;
        ASSERT_GT(opened.device->Play(clip, loop, 1.0f), 0);
        const std::vector<std::int16_t> heard = Heard();
        ASSERT_GE(heard.size(), loop ? 3 * converted.size() : converted.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            const std::int16_t expected = loop || i < converted.size() ? converted[i % converted.size()] : std::int16_t(0);
            ASSERT_EQ(heard[i], expected) << "sample " << i;
        }
    }
}

}  // namespace
