// AudioMixer: snapshots reach their volumes after the transition time, parents and exposed
// parameters, update modes, state kept per engine, bad documents, and the shipped mixers.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Runs AudioMixer on documents written in the tests and on two mixers loaded by path, reading
// volumes back in dB with GetGroupVolume and as linear factors with GroupGain. A typical test
// makes an Engine, parses a mixer with Make, starts a transition and ticks the engine, because a
// timed transition moves on with the frames. The mixer object holds the groups and snapshots,
// while the current volumes and target start afresh with each engine.
const char* kMixer = R"({
  "groups": [{"name": "Master", "volume": 0}, {"name": "Music", "parent": "Master", "volume": -6}],
  "snapshots": [{"name": "BG", "volumes": {"Music": -6}},
                {"name": "Mute", "volumes": {"Music": -80}},
                {"name": "Quiet", "volumes": {"Master": -20}}],
  "exposed": {"MusicVolume": "Music"}
})";

// A document that does not parse marks the test as failed with the parser's reason, and the null
// pointer still goes back to the caller. EXPECT is used because ASSERT cannot return from a
// function that has a result.
std::unique_ptr<AudioMixer> Make(const char* text = kMixer) {
    std::string error;
    auto m = AudioMixer::Parse(text, "Test", &error);
    EXPECT_TRUE(m) << error;
    return m;
}

}  // namespace

TEST(AudioMixerTest, SnapshotTransitionReachesTheTargetAfterItsTime) {
    Engine engine;
    auto mixer = Make();
    EXPECT_EQ(mixer->targetSnapshot()->name(), "BG");  // the first snapshot starts
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -6.0f);

    mixer->TransitionTo(mixer->FindSnapshot("Mute"), 0.5f);
    EXPECT_EQ(mixer->targetSnapshot()->name(), "Mute");
    // Two ticks of 0.125 s are half of the 0.5 s, so Music stands at -6 - 37 = -43 dB. 0.125 is
    // exact in binary, so four ticks add up to 0.5 with no rounding and the last one ends the
    // transition.
    for (int i = 0; i < 2; ++i) engine.Tick(0.125f);
    EXPECT_NEAR(mixer->GetGroupVolume("Music"), -6.0f + (-74.0f * 0.5f), 1e-4f);  // halfway, in dB
    EXPECT_TRUE(mixer->isTransitioning());
    for (int i = 0; i < 2; ++i) engine.Tick(0.125f);
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -80.0f);
    EXPECT_FALSE(mixer->isTransitioning());
    // -80 dB counts as silence: the gain is 0, where the plain formula 10^(-80/20) would still
    // give 0.0001.
    EXPECT_FLOAT_EQ(mixer->GroupGain(mixer->FindGroup("Music")), 0.0f);

    // A transition from halfway starts from where the volumes are.
    mixer->FindSnapshot("BG")->TransitionTo(1.0f);
    // A quarter of the way from -80 back to -6 is about -61.5 dB, so the next transition begins
    // while this one is unfinished.
    engine.Tick(0.25f);
    mixer->TransitionTo(mixer->FindSnapshot("Quiet"), 0);  // 0 s: at once, every group
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Master"), -20.0f);
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -6.0f);  // Quiet does not list Music: its own volume
    // The gain takes in the parent: -6 on Music and -20 on Master add up to -26 dB, a factor of
    // about 0.05.
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("Music")), std::pow(10.0f, -26.0f / 20.0f), 1e-6f);
}

TEST(AudioMixerTest, UpdateModeDecidesWhichClockDrivesTransitions) {
    Engine engine;
    auto normal = Make();
    auto unscaled = Make(R"({"updateMode": "UnscaledTime", "groups": [{"name": "Music"}],
                             "snapshots": [{"name": "On"}, {"name": "Mute", "volumes": {"Music": -80}}]})");
    // At scale 0 the 0.25 s tick adds nothing to game time, yet it carries unscaled time past the
    // 0.1 s of the transition.
    Time::SetTimeScale(0);
    normal->TransitionTo(normal->FindSnapshot("Mute"), 0.1f);
    unscaled->TransitionTo(unscaled->FindSnapshot("Mute"), 0.1f);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(normal->GetGroupVolume("Music"), -6.0f);  // game time stands still
    EXPECT_FLOAT_EQ(unscaled->GetGroupVolume("Music"), -80.0f);
}

TEST(AudioMixerTest, ExposedParametersHoldAgainstSnapshotsUntilCleared) {
    Engine engine;
    auto mixer = Make();
    float v = 0;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
    EXPECT_FLOAT_EQ(v, -6.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -12));
    // The snapshot's -80 is taken on at once but stays hidden behind the set value; ClearFloat
    // uncovers it with no further transition.
    mixer->TransitionTo(mixer->FindSnapshot("Mute"), 0);
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -12.0f);
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -80.0f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0));
    EXPECT_FALSE(mixer->GetFloat("Nope", v));
    // A value out of range is not an error: the call still returns true, and reading it back gives
    // the limit instead of 100.
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", 100));  // clamped to +20 dB
    mixer->GetFloat("MusicVolume", v);
    EXPECT_FLOAT_EQ(v, AudioMixer::kMaxDb);
}

TEST(AudioMixerTest, EveryEngineStartsFromTheStartSnapshot) {
    // The mixer is made before either engine and outlives the first, so a Mute kept in the mixer
    // itself would show up in the second.
    auto mixer = Make();
    {
        Engine first;
        mixer->TransitionTo(mixer->FindSnapshot("Mute"), 0);
        EXPECT_EQ(mixer->targetSnapshot()->name(), "Mute");
    }
    Engine second;
    EXPECT_EQ(mixer->targetSnapshot()->name(), "BG");
    EXPECT_FLOAT_EQ(mixer->GetGroupVolume("Music"), -6.0f);
}

TEST(AudioMixerTest, SnapshotOfAnotherMixerIsRefused) {
    Engine engine;
    // Both come from the same document, so b has a snapshot with the same name as a's; the check
    // has to go by owner, not by name.
    auto a = Make(), b = Make();
    LogCapture log;
    a->TransitionTo(b->FindSnapshot("Mute"), 0);
    a->TransitionTo(nullptr, 0);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "TransitionTo needs a snapshot of this mixer"), 2);
    EXPECT_EQ(a->targetSnapshot()->name(), "BG");
}

TEST(AudioMixerTest, BadDocumentsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // In the parent case B does exist, but after A: a parent has to come before its children, so a
    // forward reference is refused too.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})", "parent B must be listed before it"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "group A is listed twice"},
        {R"({"snapshots": [{"name": "S", "volumes": {"Music": 0}}]})", "snapshot S names unknown group Music"},
        {R"({"snapshots": [{"name": "S"}], "startSnapshot": "T"})", "startSnapshot T is not a snapshot"},
        {R"({"exposed": {"P": "Nope"}})", "exposed P names unknown group Nope"},
        {R"({"updateMode": "Fast"})", "updateMode must be"},
        {R"({"group": []})", "unknown key group"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "volume of group A must be a number"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a reason left by the case before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(AudioMixer::Parse(c.text, "Bad", &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    auto bare = AudioMixer::Parse("{}", "Bare");  // defaults: a Master group and one snapshot
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->FindGroup("Master"), 0);
    EXPECT_EQ(bare->startSnapshot()->name(), "Snapshot");
}

TEST(AudioMixerTest, ShippedMixersCarryTheSnapshotsTheGameLooksUp) {
    Engine engine;
    AudioMixer* bgm = AudioMixer::Load("audio/BGMMixer");
    AudioMixer* sfx = AudioMixer::Load("audio/SFXMixer");
    ASSERT_TRUE(bgm && sfx);
    EXPECT_EQ(AudioMixer::Load("audio/BGMMixer"), bgm);
    for (const char* s : {"Mute", "BG"}) EXPECT_TRUE(bgm->FindSnapshot(s)) << s;
    for (const char* s : {"Mute", "Play"}) EXPECT_TRUE(sfx->FindSnapshot(s)) << s;
    EXPECT_GT(bgm->GroupGain(bgm->FindGroup("BGM")), 0.0f);
    bgm->TransitionTo(bgm->FindSnapshot("Mute"), 0.1f);
    // One tick as long as the transition finishes it, with no sum of smaller steps that could fall
    // short of 0.1 through rounding.
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(bgm->GroupGain(bgm->FindGroup("BGM")), 0.0f);
    int index = -1;
    // The search goes by group name alone and gives back both the mixer that has the group and the
    // group's index within that mixer.
    EXPECT_EQ(AudioMixer::FindLoadedGroup("SFX", &index), sfx);
    EXPECT_EQ(index, sfx->FindGroup("SFX"));
    AudioMixer::UnloadAll();
}
