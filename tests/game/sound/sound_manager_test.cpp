// The sound layer on the main scene's own mixers and clips, heard through the null device:
// the settings flags, the snapshots, clip lookup by name, the five effect channels and the
// music channel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "data/ZuData.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sound/SFXMixer2.h"
#include "sound/SoundManager.h"
#include "tests/support/MainSceneWorld.h"

using engine::LogLevel;
using engine::Prefs;
using Qo::eBGMType;
using Qo::SoundManager;

namespace {

// The clip's file name without directory and extension, which is the form in which the tests name
// a clip, so entries of the device's history can be compared with the names passed to Play.
std::string Stem(const engine::AudioClipInfo& clip) { return std::filesystem::path(clip.file).stem().string(); }

// Start has to run first in a test: it loads the scene and sets `sound`, which the helpers below
// go through and which is null until then.
class SoundTest : public ::testing::Test {
protected:
    // `bgm`, `sfx`: the saved settings the run starts with.
    void Start(bool bgm = true, bool sfx = true) {
        // Saved before Load because the main screen starts its music while the run begins, and
        // that start already depends on the settings.
        Prefs::SetBool("SoundBG", bgm);
        Prefs::SetBool("SoundSfx", sfx);
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        sound = SoundManager::Instance();
        ASSERT_TRUE(sound->_bgmMixer && sound->_sfxMixer) << "the scene points the manager to its mixers";
    }
    engine::NullAudioDevice& device() { return world.engine.Get<engine::AudioService>().nullDevice(); }
    // Counts over the whole history since the run began, so a start made by the scene itself is
    // included, such as that of "bgm_main".
    int Starts(const std::string& stem) {
        int n = 0;
        for (const engine::AudioClipInfo& clip : device().history()) n += Stem(clip) == stem;
        return n;
    }
    // The stem of the clip on each effect channel that is playing, "" for an idle one.
    std::vector<std::string> Channels() {
        std::vector<std::string> out;
        // A slot can be empty and a source can lack a clip, so both are tested before the name is
        // read. An idle slot still adds an entry, which keeps index i of the result at Channel_i.
        for (const auto& channel : sound->_sfxMixer->_audioChannels)
            out.push_back(channel && channel->isPlaying() && channel->clip ? channel->clip->name() : "");
        return out;
    }
    engine::AudioSource* Music() { return sound->_bgmMixer->_audioChannels.at(0).Get(); }
    // The target is the snapshot being blended to, so it changes as soon as a switch is asked for,
    // while the levels follow over the next 0.1 s.
    std::string BgmSnapshot() { return sound->_bgmMixer->_mixer->targetSnapshot()->name(); }
    std::string SfxSnapshot() { return sound->_sfxMixer->_mixer->targetSnapshot()->name(); }

    MainSceneWorld world;
    SoundManager* sound = nullptr;
};

TEST_F(SoundTest, TheSceneCarriesTheNamedChannelsSnapshotsAndEveryClipTheGameAsksFor) {
    Start();
    Qo::BGMMixer& bgm = *sound->_bgmMixer;
    Qo::SFXMixer& sfx = *sound->_sfxMixer;
    ASSERT_EQ(bgm._audioChannels.size(), 2u);
    EXPECT_EQ(bgm._audioChannels[0]->name(), "BG");
    EXPECT_EQ(bgm._audioChannels[1]->name(), "MUTE");
    ASSERT_EQ(sfx._audioChannels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(sfx._audioChannels[i]);
        EXPECT_EQ(sfx._audioChannels[i]->name(), "Channel_" + std::to_string(i));
    }
    EXPECT_EQ(bgm._snapshotMute->name(), "Mute");
    EXPECT_EQ(bgm._snaplobby->name(), "BG");
    EXPECT_EQ(sfx._snapshotMute->name(), "Mute");
    EXPECT_EQ(sfx._snapshotPlay->name(), "Play");

    // The creation step again (the manager runs it too) leaves the same state.
    const auto channels = sfx._audioChannels;
    // The lists must be rebuilt, not added to: a second Awake that appended would leave ten effect
    // entries and four music entries.
    sfx.Awake();
    bgm.Awake();
    EXPECT_EQ(sfx._audioChannels, channels);
    EXPECT_EQ(bgm._audioChannels.size(), 2u);

    // Five names for five channels, with no time passing between the calls. A sixth name in this
    // list would find no free channel and would not start.
    for (const char* name : {"Click", "Summon", "Bomb", "sfx_lobby_wheel_pin", "sfx_lobby_wheel_reward"}) {
        engine::LogCapture log;
        sfx.Play(name, false);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << name;
        EXPECT_EQ(Starts(name), 1) << name;
    }
    // The main screen started the music on its channel, looping, audible.
    EXPECT_EQ(bgm._curBGMType, eBGMType::BG);
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_TRUE(Music()->loop);
    EXPECT_EQ(Starts("bgm_main"), 1);
    EXPECT_EQ(BgmSnapshot(), "BG");
}

TEST_F(SoundTest, EffectsSwitchedOffPlayNothingAndLookNothingUp) {
    Start(true, false);
    sound->_sfxMixer->_clips.clear();  // a lookup would now log "SFXClips is null"
    // Silence alone could also come from a failed lookup. The missing log entry is what shows that
    // the call returned before looking.
    sound->PlaySFX("Click");
    EXPECT_EQ(world.log.Count(LogLevel::Error, "SFXClips is null"), 0);
    EXPECT_EQ(Starts("Click"), 0);

    // The manager is not told of this change. That the next call gets as far as the lookup shows
    // that the saved setting is read at the time of the call.
    Prefs::SetBool("SoundSfx", true);
    sound->PlaySFX("Click");
    EXPECT_EQ(world.log.Count(LogLevel::Error, "SFXClips is null"), 1);
}

TEST_F(SoundTest, MusicStartedWhileSwitchedOffIsSilentFromTheStartAndHeardOnceSwitchedOn) {
    Start(false, true);
    // The main screen's start: the mixer went to "Mute" and the music still started.
    EXPECT_EQ(BgmSnapshot(), "Mute");
    EXPECT_TRUE(Music()->isPlaying());
    // The music is the one voice sounding, so voices()[0] is the music in the checks below.
    ASSERT_EQ(device().voices().size(), 1u);
    EXPECT_LT(device().voices()[0].volume, 1e-3f) << "not even the first 0.1 s is heard";

    // The field is set first because SaveIsSoundBg stores it; the same call also moves the mixer
    // to the "BG" snapshot.
    ZuData::Instance()->_isSoundBg = true;
    ZuData::Instance()->SaveIsSoundBg();
    // The default passed here is false, so a setting that was never written fails the check.
    EXPECT_TRUE(Prefs::GetBool("SoundBG", false));
    EXPECT_EQ(BgmSnapshot(), "BG");
    // Half of the 0.1 s blend. The next step brings the total to 0.15 s, past its end, so `after`
    // is the settled level.
    world.Advance(0.05f);
    const float halfway = device().voices()[0].volume;
    world.Advance(0.1f);
    const float after = device().voices()[0].volume;
    EXPECT_GT(halfway, 1e-3f);
    EXPECT_LT(halfway, after) << "a 0.1 s blend";
    // The snapshot's -4 dB is a factor of 10^(-4/20), about 0.63, on top of the source's own
    // volume.
    EXPECT_NEAR(after, Music()->volume * std::pow(10.0f, -4 / 20.0f), 1e-3f) << "the \"BG\" snapshot's level";
}

TEST_F(SoundTest, AVolumeAboveZeroIsAudibleAndZeroOrLessIsSilent) {
    Start();
    struct Case {
        float value;
        const char* bgm;
        const char* sfx;
    };
    // Audible and silent values alternate, so from the second case on each call has to move both
    // mixers to the other snapshot; a call that did nothing would show.
    for (const Case& c : {Case{0.5f, "BG", "Play"}, Case{0, "Mute", "Mute"}, Case{1, "BG", "Play"}, Case{-1, "Mute", "Mute"}}) {
        sound->SetBGMVolume(c.value);
        sound->SetSfxVolume(c.value);
        EXPECT_EQ(BgmSnapshot(), c.bgm) << c.value;
        EXPECT_EQ(SfxSnapshot(), c.sfx) << c.value;
        // Slightly longer than the 0.1 s blend, so the next case starts from a settled mixer.
        world.Advance(0.12f);
        EXPECT_FALSE(sound->_bgmMixer->_mixer->isTransitioning()) << "0.1 s";
    }
    // The last case was -1 and its blend is over, so the effects group rests at the level of
    // "Mute".
    EXPECT_EQ(sound->_sfxMixer->_mixer->GetGroupVolume("SFX"), -80.0f);
}

TEST_F(SoundTest, FiveChannelsDropTheSixthEffectAndTheSeventhTakesTheLowestFreedChannel) {
    Start();
    // Lengths: the fanfare 1.4 s, the chime 1 s.
    for (const char* name : {"sfx_lobby_wheel_reward", "sfx_lobby_wheel_reward", "Summon", "sfx_lobby_wheel_reward", "Summon"})
        sound->PlaySFX(name);
    // The five calls filled the channels in order: fanfares on 0, 1 and 3, chimes on 2 and 4.
    // After one frame they are still sounding.
    world.Frame();
    sound->PlaySFX("Click");
    EXPECT_EQ(Starts("Click"), 0) << "the sixth is dropped";
    EXPECT_EQ(world.log.CountLevel(LogLevel::Warning) + world.log.CountLevel(LogLevel::Error), 0) << "without a word";

    // 1.1 s lies between the chime's 1 s and the fanfare's 1.4 s, so channels 0, 1 and 3 are still
    // busy.
    world.Advance(1.1f);  // the chimes on Channel_2 and Channel_4 have ended
    sound->PlaySFX("Click");
    const std::vector<std::string> expected = {"sfx_lobby_wheel_reward", "sfx_lobby_wheel_reward", "Click", "sfx_lobby_wheel_reward", ""};
    EXPECT_EQ(Channels(), expected);
}

TEST_F(SoundTest, EffectsAreFoundByAnyPartOfTheirNameInListOrder) {
    Start();
    struct Case {
        const char* asked;
        const char* played;  // "" for none
    };
    for (const Case& c : {Case{"Cl", "Click"}, Case{"Click", "Click"}, Case{"wheel", "sfx_lobby_wheel_pin"}, Case{"reward", "sfx_lobby_wheel_reward"},
                          Case{"om", "Bomb"}, Case{"click", ""}, Case{"Roar", ""}}) {
        engine::LogCapture log;
        // The total history is compared, not the starts of one name, so a wrong clip would be
        // noticed as well.
        const size_t before = device().history().size();
        sound->PlaySFX(c.asked);
        if (*c.played) {
            // Fatal on failure, because back() on the next line must be the clip started by this
            // very call.
            ASSERT_EQ(device().history().size(), before + 1) << c.asked;
            EXPECT_EQ(Stem(device().history().back()), c.played) << c.asked;
        } else {
            EXPECT_EQ(device().history().size(), before) << c.asked;
            EXPECT_EQ(log.Count(LogLevel::Error, std::string("Not Found Clip! Please check name : [ ") + c.asked + " ]"), 1) << c.asked;
        }
        // StopLoop ends one-shots too. A case that played nothing passes "Click", so that the name
        // belongs to a known clip.
        sound->_sfxMixer->StopLoop(c.played[0] ? c.played : "Click");  // keep the channels free
    }
}

TEST_F(SoundTest, StoppingByNameStopsOneShotsTooAndStopAllLoopOnlyTheLoops) {
    Start();
    sound->PlaySFX("Summon");
    sound->PlaySFX("sfx_lobby_wheel_reward", true);
    sound->PlaySFX("Summon", true);
    // At this point channel 0 has the one-shot chime, 1 the looping fanfare and 2 the looping
    // chime; stopping by name clears 0 and 2.
    sound->StopSFXLoop("Summon");
    EXPECT_EQ(Channels(), (std::vector<std::string>{"", "sfx_lobby_wheel_reward", "", "", ""})) << "the one-shot as well as the loop";

    // Takes channel 0, which was just freed. Not being a loop, it outlives the next call, which
    // clears channel 1.
    sound->PlaySFX("Summon");
    sound->StopSFXAllLoop();
    EXPECT_EQ(Channels(), (std::vector<std::string>{"Summon", "", "", "", ""}));

    engine::LogCapture log;
    sound->StopSFXLoop("Nothing");
    EXPECT_EQ(log.Count(LogLevel::Error, "Not Found Clip! Please check name : [ Nothing ]"), 1);
}

TEST_F(SoundTest, MusicKindsWithoutAChannelAndMusicDisabled) {
    Start();
    Qo::BGMMixer& bgm = *sound->_bgmMixer;
    sound->StopAllBGM();
    EXPECT_FALSE(Music()->isPlaying());
    const size_t starts = device().history().size();
    // The channel is found by the name of the kind. When none matches, the current kind is left as
    // it was.
    bgm.Play(eBGMType::NONE);  // no channel is named "NONE"
    EXPECT_EQ(device().history().size(), starts);
    EXPECT_EQ(bgm._curBGMType, eBGMType::BG);
    // This kind does have a channel, so it becomes the current one although nothing starts.
    bgm.Play(eBGMType::MUTE);  // a channel without a clip stays silent
    EXPECT_EQ(device().history().size(), starts);
    EXPECT_EQ(bgm._curBGMType, eBGMType::MUTE);

    sound->PlayBGM(eBGMType::BG);
    ASSERT_TRUE(Music()->isPlaying());
    bgm.IsOnBGM(false);
    sound->StopBGM(eBGMType::BG);
    EXPECT_TRUE(Music()->isPlaying()) << "Stop does nothing while music is disabled";
    sound->StopAllBGM();
    EXPECT_FALSE(Music()->isPlaying()) << "StopAll stops it all the same";
    Prefs::SetBool("SoundBG", false);
    // The music was stopped just above, so a start made by this call would show in isPlaying.
    sound->PlayBGM(eBGMType::BG);
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(BgmSnapshot(), "Mute") << "only the snapshot step";
}

// A mixer object put together in code, with children and snapshots missing.
template <class Mixer>
void CheckMixerWithGaps() {
    engine::Engine engine;
    engine::GameObject* go = engine::GameObject::Create("Effects");
    // Only the numbers 0 to 4 belong to the mixer, so "Channel_9" must not turn up in its list.
    for (const char* name : {"Channel_0", "Channel_2", "Channel_9"}) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->transform()->SetParent(go->transform());
        child->AddComponent<engine::AudioSource>()->playOnAwake = false;
    }
    engine::GameObject::Create("Channel_1")->transform()->SetParent(go->transform());  // no audio source
    // Added last because the mixer gathers its children as it is added; the entries are checked
    // right after, with no further call.
    Mixer* mixer = go->AddComponent<Mixer>();
    ASSERT_EQ(mixer->_audioChannels.size(), 5u);
    std::vector<bool> present;
    for (const auto& channel : mixer->_audioChannels) present.push_back(bool(channel));
    // 0 and 2 have a source, 1 exists without one, 3 and 4 have no object. The gaps keep their
    // places, so an index still equals the channel number.
    EXPECT_EQ(present, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_FALSE(mixer->_snapshotMute);
    EXPECT_FALSE(mixer->_snapshotPlay);
    // Nothing to switch to: nothing happens.
    if constexpr (std::is_same_v<Mixer, SFXMixer2>)
        mixer->TransSnapShot(SFXMixer2::eSFXType2::MUTE);
    else
        mixer->TransSnapShot(Qo::eSFXType::MUTE);

    engine::LogCapture log;
    mixer->Play("Click", false);
    EXPECT_EQ(log.Count(LogLevel::Error, "SFXClips is null"), 1);
}

// Both mixer types go through the same checks, so a change in how one treats gaps has to be made
// in the other too.
TEST(SFXMixers, ChannelsAndSnapshotsThatAreMissingLeaveEmptyEntries) {
    CheckMixerWithGaps<Qo::SFXMixer>();
    CheckMixerWithGaps<SFXMixer2>();
}

}  // namespace
