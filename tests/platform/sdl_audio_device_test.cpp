/*
 * Plays a generated silent WAV through a real SdlAudioDevice and checks the voice ids it hands
 * out: a started voice gets a positive id, two voices never share one here, and a stopped id keeps
 * reading as ended. The fixture opens a new device for each test and skips the test when that
 * fails, so the bodies use opened.device without a check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/SdlAudioDevice.h"
#include "tests/support/TempDirectory.h"

namespace {

// A silent 16-bit mono WAV of `seconds`.
void WriteWav(const std::string& path, double seconds) {
    // 30 seconds give 661500 samples and, at two bytes each, 1323000 bytes of data.
    const std::uint32_t rate = 22050, samples = std::uint32_t(seconds * rate), data = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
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
    std::string silence(data, '\0');
    out.write(silence.data(), std::streamsize(silence.size()));
}

// SDL's dummy output consumes sound in real time without a sound card, as on CI. Clips
// last far longer than the test, so nothing ends on its own while it runs.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Open, because SDL reads the driver name when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = platform::SdlAudioDevice::Open();
        // The skip returns from SetUp, so no clip is written and the body does not run; TearDown
        // still does.
        if (!opened) GTEST_SKIP() << "no SDL dummy audio output: " << opened.error;
        WriteWav((dir / "long.wav").string(), 30);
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

}  // namespace
