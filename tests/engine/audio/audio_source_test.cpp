// Clips, sources and the null device: WAV headers, loading by path and from set-up data, voices
// that end after their clip's duration in real time, one-shots, volumes through mixer groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small WAV files and plays them through AudioSource on the null device, whose list of
// voices the tests can read. AudioTest points Resources at a temporary folder, so a path such as
// audio/Second is found there; ticking the engine then ages the voices and renews their volumes.
// Put writes the lowest bytes of v, least significant first, which is the order WAV needs whatever
// the machine's own. The last test reads the sounds made by the build instead.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}

// A PCM WAV of `frames` silent frames; `extraChunk` puts an odd-sized chunk before "fmt ".
void WriteWav(const fs::path& file, int rate, int channels, int bits, std::uint32_t frames, bool extraChunk = false) {
    std::ofstream out(file, std::ios::binary);
    // A block is one frame over all channels: 2 channels of 16 bits take 4 bytes, so 100 such
    // frames are 400 bytes of data.
    const std::uint32_t block = std::uint32_t(channels * bits / 8), data = frames * block;
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 for WAVE, 8 + 16 for the fmt chunk and 8 for the
    // data header make 36, then the samples. The extra chunk adds its 8-byte header and 4 bytes of
    // body.
    Put(out, 36 + data + (extraChunk ? 8 + 4 : 0), 4);
    out.write("WAVE", 4);
    if (extraChunk) {
        out.write("LIST", 4);
        // The size says 3 although 4 bytes follow, because chunks start at even offsets and the
        // pad byte is not counted. A reader that skips just 3 bytes would look for the next chunk
        // one byte too early.
        Put(out, 3, 4);
        out.write("abc\0", 4);  // 3 bytes and the pad byte
    }
    out.write("fmt ", 4);
    Put(out, 16, 4);
    // Format tag 1 is plain PCM.
    Put(out, 1, 2);
    Put(out, std::uint32_t(channels), 2);
    Put(out, std::uint32_t(rate), 4);
    // Bytes per second, followed by the bytes of one frame.
    Put(out, std::uint32_t(rate) * block, 4);
    Put(out, block, 2);
    Put(out, std::uint32_t(bits), 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (std::uint32_t i = 0; i < data; ++i) out.put(0);
}

// The engine member is built before SetUp and destroyed after TearDown, so a test's sources still
// exist while TearDown unloads their clips and removes the folder.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs that run side by side apart, and the counter does so
        // for the tests within one program.
        dir = fs::temp_directory_path() / ("idlepark_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir / "audio");
        WriteWav(dir / "audio" / "Second.wav", 8000, 1, 16, 8000);   // 1 s
        WriteWav(dir / "audio" / "Quarter.wav", 8000, 1, 16, 2000);  // 0.25 s
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        // Loaded clips are kept by path, so without this the next test would be given clips that
        // came from a folder already removed.
        AudioClip::UnloadAll();
        Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        fs::remove_all(dir);
    }
    // The component wakes inside AddComponent, before it has a clip, so playOnAwake has nothing to
    // play and each test starts the sound itself.
    AudioSource* MakeSource(const char* clipPath) {
        GameObject* go = GameObject::Create("Speaker");
        auto* source = go->AddComponent<AudioSource>();
        source->clip = AudioClip::Load(clipPath);
        return source;
    }
    // This is the engine's own null device, even after SetDevice has put another one to use.
    NullAudioDevice& device() { return engine.Get<AudioService>().nullDevice(); }

    fs::path dir;
    Engine engine;
};

}  // namespace

TEST_F(AudioTest, WavHeaderGivesTheDuration) {
    struct Case {
        int rate, channels, bits;
        std::uint32_t frames;
        bool extraChunk;
        float seconds;
    };
    // The stereo case shows that the duration counts frames, not samples: 66150 frames at 22050 Hz
    // are 3 s. Its extra chunk makes the reader step over a chunk it does not need before it finds
    // the format.
    const Case cases[] = {{44100, 1, 16, 44100 / 2, false, 0.5f}, {22050, 2, 16, 22050 * 3, true, 3.0f}, {48000, 1, 8, 12000, false, 0.25f}};
    for (const Case& c : cases) {
        fs::path f = dir / "case.wav";
        WriteWav(f, c.rate, c.channels, c.bits, c.frames, c.extraChunk);
        auto format = AudioClip::ReadWavHeader(f);
        ASSERT_TRUE(format) << c.rate;
        EXPECT_EQ(format->sampleRate, c.rate);
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->bitsPerSample, c.bits);
        EXPECT_FLOAT_EQ(format->duration(), c.seconds);
    }
    // The text begins with the right four letters, so the reader has to look further than the RIFF
    // tag to refuse it.
    std::ofstream(dir / "bad.wav") << "RIFF not really";
    LogCapture log;
    EXPECT_FALSE(AudioClip::ReadWavHeader(dir / "bad.wav"));
    EXPECT_FALSE(AudioClip::LoadFile(dir / "bad.wav"));
    // Both calls fail on this file but the message is counted once, so just one of them logs it.
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "bad.wav is not a readable WAV file"), 1);
}

TEST_F(AudioTest, ClipsLoadByPathOnceAndFromSetupData) {
    AudioClip* clip = AudioClip::Load("audio/Second");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Second");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(AudioClip::Load("audio/Second"), clip);

    // The # reference in the document must lead to the very clip loaded above, not to a second
    // copy of it.
    auto scene = SceneLoader::ParseSceneDocument(
        R"({"name": "S", "objects": [{"name": "Speaker", "components": [
             {"type": "AudioSource", "clip": "#audio/Second", "loop": true, "volume": 0.5, "playOnAwake": false}]}]})",
        "s.json");
    ASSERT_TRUE(scene) << scene.error;
    auto* source = scene->roots[0]->GetComponent<AudioSource>();
    EXPECT_EQ(source->clip.Get(), clip);
    EXPECT_TRUE(source->loop);

    LogCapture log;
    EXPECT_FALSE(AudioClip::Load("audio/Missing"));
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "no sound file for 'audio/Missing'"), 1);
    // A clip that cannot be found fails the whole document; the scene does not load with a silent
    // source.
    EXPECT_FALSE(SceneLoader::ParseSceneDocument(
        R"({"name": "S", "objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "#audio/Missing"}]}]})", "m.json"));
}

TEST_F(AudioTest, NullDeviceEndsAVoiceAfterTheClipInRealTime) {
    AudioSource* source = MakeSource("audio/Second");
    // Ten ticks of 0.1 s are just 0.25 s of game time at this scale, so a device that followed
    // game time would still be playing the 1 s clip after them.
    Time::SetTimeScale(0.25f);  // game time runs slow; sound does not
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 9; ++i) engine.Tick(0.1f);
    EXPECT_TRUE(source->isPlaying());  // 0.9 s
    engine.Tick(0.1f);
    EXPECT_FALSE(source->isPlaying());  // 1.0 s
    EXPECT_EQ(engine.Get<AudioService>().voiceCount(), 0);

    source->loop = true;
    source->Play();
    // 5 s is five times the clip's length, so a looping voice does not run out by itself.
    for (int i = 0; i < 50; ++i) engine.Tick(0.1f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device().voices().empty());
}

TEST_F(AudioTest, PlayRestartsAndOneShotsLayerUntilStop) {
    AudioSource* source = MakeSource("audio/Second");
    source->Play();
    engine.Tick(0.5f);
    source->Play();  // from the start again, on a single voice
    EXPECT_EQ(device().voices().size(), 1u);
    // 1.25 s have now passed since the first Play but 0.75 s since the second, so the source is
    // playing only because the clip began anew.
    engine.Tick(0.75f);
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(AudioClip::Load("audio/Quarter"), 0.5f);
    source->PlayOneShot(AudioClip::Load("audio/Quarter"), 0.5f);
    EXPECT_EQ(device().voices().size(), 3u);
    // Voices stand in the order they were started: index 0 is the clip's own, and the one-shots
    // follow with the volume they were given.
    EXPECT_FLOAT_EQ(device().voices()[1].volume, 0.5f);
    engine.Tick(0.25f);  // the clip's 1 s is up; both one-shots too
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->PlayOneShot(AudioClip::Load("audio/Quarter"));
    source->Stop();
    EXPECT_TRUE(device().voices().empty());
    // The history keeps voices that have ended: three from Play and three from PlayOneShot.
    ASSERT_EQ(device().history().size(), 6u);
    EXPECT_NE(device().history().back().file.find("Quarter.wav"), std::string::npos);
}

TEST_F(AudioTest, DisabledSourcesDoNotPlayAndSwitchingOffStops) {
    AudioSource* source = MakeSource("audio/Second");
    source->loop = true;
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "Can not play a disabled audio source"), 1);
    // The source has been awake since it was added, so the restart hangs on being enabled again,
    // not on a first Awake.
    source->gameObject()->SetActive(true);  // playOnAwake (the default) starts it again
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, VoiceVolumeFollowsSourceAndMixerGroupEveryFrame) {
    std::string error;
    // -6.0206 dB is 20 x log10(0.5), so Master halves whatever passes through it.
    auto mixer = AudioMixer::Parse(R"({"groups": [{"name": "Master", "volume": -6.0206},
        {"name": "SFX", "parent": "Master"}], "snapshots": [{"name": "Play"}, {"name": "Mute", "volumes": {"SFX": -80}}]})",
                                   "Test", &error);
    ASSERT_TRUE(mixer) << error;
    AudioSource* source = MakeSource("audio/Second");
    source->mixer = mixer.get();
    source->mixerGroup = "SFX";
    source->volume = 0.8f;
    source->loop = true;
    source->Play();
    ASSERT_EQ(device().voices().size(), 1u);
    EXPECT_NEAR(device().voices()[0].volume, 0.4f, 1e-4f);  // 0.8 x 0.5 (-6 dB on Master)

    source->volume = 0.5f;
    // A changed volume reaches a running voice at the next tick: 0.5 x 0.5 = 0.25.
    engine.Tick(0.1f);
    EXPECT_NEAR(device().voices()[0].volume, 0.25f, 1e-4f);
    mixer->FindSnapshot("Mute")->TransitionTo(0.5f);
    // The muted group brings the voice to 0 but does not end it, which is why the same voice can
    // be heard again further down.
    for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(device().voices()[0].volume, 0.0f);
    // From here the source's own mute has to keep the voice silent, because the group goes back to
    // full volume at once.
    source->mute = true;
    mixer->FindSnapshot("Play")->TransitionTo(0);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(device().voices()[0].volume, 0.0f);
    source->mute = false;
    engine.Tick(0.1f);
    EXPECT_NEAR(device().voices()[0].volume, 0.25f, 1e-4f);
    // The mixer is local and goes before the fixture's engine does, so no voice that follows its
    // group should be left playing.
    source->Stop();
}

TEST_F(AudioTest, SwitchingDevicesStopsTheOldVoices) {
    AudioSource* source = MakeSource("audio/Second");
    source->loop = true;
    source->Play();
    NullAudioDevice other;
    engine.Get<AudioService>().SetDevice(&other);
    EXPECT_TRUE(device().voices().empty());
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_EQ(other.voices().size(), 1u);
    // The service must let go of the local device before it leaves scope, as the engine lives on
    // after it. The voice still playing there is stopped as part of the switch.
    engine.Get<AudioService>().SetDevice(nullptr);
    EXPECT_TRUE(other.voices().empty());
}

// The sounds the build synthesises: one 16-bit mono 44.1 kHz WAV per name the game plays.
TEST(GeneratedSounds, EveryGameSoundIsThereAndWellFormed) {
    const fs::path audio = fs::path(IDLEPARK_GENERATED_ASSETS) / "audio";
    for (const char* name : {"Click", "Summon", "Bomb", "sfx_lobby_wheel_pin", "sfx_lobby_wheel_reward", "bgm_main"}) {
        auto format = AudioClip::ReadWavHeader(audio / (std::string(name) + ".wav"));
        ASSERT_TRUE(format) << name;
        EXPECT_EQ(format->sampleRate, 44100) << name;
        EXPECT_EQ(format->channels, 1) << name;
        EXPECT_EQ(format->bitsPerSample, 16) << name;
        EXPECT_GT(format->duration(), 0.02f) << name;
        EXPECT_LT(format->duration(), std::string(name) == "bgm_main" ? 20.0f : 2.0f) << name;
    }
    // The music loop is a whole number of bars at 128 BPM, so it repeats on the beat.
    auto music = AudioClip::ReadWavHeader(audio / "bgm_main.wav");
    ASSERT_TRUE(music);
    // A bar of 4 beats lasts 1.875 s, or 82687.5 frames. The tolerance below is under a tenth of a
    // frame, so an odd number of bars, which would end on half a frame, cannot pass.
    const double bars = double(music->frames) / 44100.0 / (4 * 60.0 / 128.0);
    EXPECT_NEAR(bars, std::round(bars), 1e-6);
    // And the engine finds them by path, from the assets root.
    Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    AudioClip* click = AudioClip::Load("audio/Click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name(), "Click");
    AudioClip::UnloadAll();
}
