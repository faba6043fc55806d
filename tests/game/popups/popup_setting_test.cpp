// The settings popup on the main scene: the two switches show the saved state, toggle the
// store's flags, save them and are heard through the mixers; the device label.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/ZuData.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "popups/PopupManager.h"
#include "popups/PopupSetting.h"
#include "sound/SoundManager.h"
#include "tests/support/MainSceneWorld.h"

using engine::Prefs;

namespace {

// Where the open popup sits in the scene. Finding nothing there is also how a test sees that it
// has closed.
constexpr const char* kPopup = "Canvas/Popups/PopupSetting";

class PopupSettingTest : public ::testing::Test {
protected:
    // The preferences are written before Load, so the game starts with them as its saved state.
    void Start(bool bgm, bool sfx) {
        ZuData::deviceID.clear();  // the process keeps it once read; each test is a run of its own
        Prefs::SetBool("SoundBG", bgm);
        Prefs::SetBool("SoundSfx", sfx);
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    // Gives null when the popup did not appear, so each caller checks the result before using it.
    PopupSetting* Open() {
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Settings/Button"));
        world.Advance(0.8f);  // the opening animation
        engine::GameObject* go = world.Find(kPopup);
        return go ? go->GetComponent<PopupSetting>() : nullptr;
    }
    // row is the name of the object holding the switch: "Music" clicks the centre of
    // "Canvas/Popups/PopupSetting/Music/Switch".
    void Tap(const std::string& row) {
        world.input.Click(world.ScreenCentre(std::string(kPopup) + "/" + row + "/Switch"));
        world.Advance(0.2f);
    }
    // Goes through everything the silent device has played since the world was made and adds one
    // for each file called Click, whatever its folder or extension.
    int Clicks() {
        int n = 0;
        for (const auto& clip : world.engine.Get<engine::AudioService>().nullDevice().history())
            n += std::filesystem::path(clip.file).stem() == "Click";
        return n;
    }

    MainSceneWorld world;
};

TEST_F(PopupSettingTest, EachSwitchShowsTheSavedStateAndTogglesWhatIsSavedAndHeard) {
    Start(false, false);
    PopupSetting* popup = Open();
    ASSERT_TRUE(popup);
    Qo::SoundManager* sound = Qo::SoundManager::Instance();
    struct Row {
        const char* name;
        engine::GameObject* shown;
        // A pointer to a member, so the same loop can check either flag of the store.
        bool ZuData::*flag;
        const char* key;
        engine::AudioMixer* mixer;
        const char* audible;
    };
    // The two mixers name their audible state differently, "BG" for music and "Play" for effects,
    // while both use "Mute" when off.
    const Row rows[] = {
        {"Music", popup->_btnBg.Get(), &ZuData::_isSoundBg, "SoundBG", sound->_bgmMixer->_mixer.Get(), "BG"},
        {"Sound", popup->_btnSfx.Get(), &ZuData::_isSoundSfx, "SoundSfx", sound->_sfxMixer->_mixer.Get(), "Play"},
    };
    ZuData* data = ZuData::Instance();
    for (const Row& row : rows) {
        ASSERT_TRUE(row.shown) << row.name;
        EXPECT_FALSE(row.shown->activeSelf()) << row.name << ": saved off, shown off";
        // Both switches start off, so each is tapped on and then off again, which covers both
        // directions. The effects are still off while the music switch is tested.
        for (bool on : {true, false}) {
            Tap(row.name);
            EXPECT_EQ(row.shown->activeSelf(), on) << row.name;
            EXPECT_EQ(data->*row.flag, on) << row.name;
            // The fallback is the opposite of the expected value, so a key that was never saved
            // fails the check instead of passing by chance.
            EXPECT_EQ(Prefs::GetBool(row.key, !on), on) << row.name;
            EXPECT_EQ(row.mixer->targetSnapshot()->name(), on ? row.audible : "Mute") << row.name;
        }
    }
    // The switches' own press feedback: the music switch's presses were silent (effects off);
    // of the two presses of the effects switch, the second came while effects were on.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(PopupSettingTest, OpensShowingTheSwitchesThatAreOn) {
    // The two states differ, so a popup that mixed up the switches would be noticed.
    Start(true, false);
    PopupSetting* popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->_btnBg->activeSelf());
    EXPECT_FALSE(popup->_btnSfx->activeSelf());
}

TEST_F(PopupSettingTest, TheDeviceLabelIsTheSameOnEveryOpening) {
    Start(true, true);
    PopupSetting* popup = Open();
    ASSERT_TRUE(popup && popup->_txtDevice);
    // Read from the store rather than from the game, so the label is checked against what was
    // really saved.
    const std::string id = Prefs::GetString("Device", "");
    ASSERT_FALSE(id.empty()) << "stored on first use";
    const std::string label = popup->_txtDevice->text;
    EXPECT_EQ(label, "Vk ID : " + id);
    world.input.Back();
    world.Advance(0.5f);
    // Makes sure that the first popup is gone, so the label read next belongs to a new opening.
    ASSERT_FALSE(world.Find(kPopup));
    popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->_txtDevice->text, label);
}

TEST(PopupSettingNextRun, TheDeviceLabelShowsTheIdentifierKeptFromAnEarlierRun) {
    MainSceneWorld world;
    // The identifier is kept in a static for the whole process. Clearing it before Load makes the
    // game take the stored one, as a new run would.
    ZuData::deviceID.clear();
    Prefs::SetString("Device", "kept-from-last-run");
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame();
    world.DismissTitle();
    Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupSetting);
    engine::GameObject* go = world.Find(kPopup);
    ASSERT_TRUE(go);
    PopupSetting* popup = go->GetComponent<PopupSetting>();
    // Opened through the manager with no frame advanced afterwards, so Init is called by hand to
    // fill the label before it is read.
    popup->Init();
    EXPECT_EQ(popup->_txtDevice->text, "Vk ID : kept-from-last-run");
}

}  // namespace
