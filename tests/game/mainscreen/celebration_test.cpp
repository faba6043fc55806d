// The celebrations on the main scene: the last part of a habitat brings a banner with its name,
// a burst and the fanfare; a hatched animal its name and picture; a tap skips either and is not
// taken from the game (it pays its ground coins); left alone they go by themselves; a hatch into
// a full park says so instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/CharacterSpec.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/DateTime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuCelebration.h"
#include "mainscreen/ZuToast.h"
#include "tests/support/MainSceneWorld.h"

namespace {

std::string User(int gold, int incubator = -1) {
    return R"({"lastStage":0,"buildLevel":4,"gold":)" + std::to_string(gold) + R"(,"heart":0,"jewel":0,"incubator":)" +
           std::to_string(incubator) + "}";
}

// Stage 1 with `glevel` parts standing, the rest not built.
std::string Stages(int glevel) {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i)
        s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(i ? 0 : glevel) +
             R"(,"clevel":1})";
    return s + "]}";
}

class CelebrationTest : public ::testing::Test {
protected:
    void Start() {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    ZuCelebration& celebration() { return *world.Find("Canvas/Celebration")->GetComponent<ZuCelebration>(); }
    bool BannerShown() { return world.Find("Canvas/Celebration/Banner")->activeInHierarchy(); }
    std::string Label(const char* path) {
        return world.Find(std::string("Canvas/Celebration/Banner/Card/") + path)->GetComponent<engine::Text>()->text;
    }
    int Plays(const char* clip) {
        int n = 0;
        for (const auto& played : world.engine.Get<engine::AudioService>().nullDevice().history())
            if (std::filesystem::path(played.file).stem() == clip) ++n;
        return n;
    }
    // Raises stage 1's last part through the build popup: the habitat is complete when it stands.
    void CompleteHabitatOne() {
        world.SetSaved("UserData", User(5000));
        world.SetSaved("StageData", Stages(4));
        Start();
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));
        world.Advance(0.8f);
        world.input.Click(world.ScreenCentre("Canvas/Popups/PopupBuild/List/Content/Stage1/Habit/Ground/GroundUpgrade"));
        ASSERT_FALSE(BannerShown()) << "not before the part stands";
        world.Advance(2.0f);  // the part's delay and rise
        ASSERT_EQ(ZuData::Instance()->_lastStage, 1);
    }
    void HatchReadyEgg() {
        world.SetSaved("UserData", User(0, 0));
        world.SetSaved("EggTimer", engine::Clock::Now().AddSeconds(-10).ToString());
        Start();
        world.Frame();
        world.input.Click(world.ScreenCentre("Canvas/Icons/EggStandIcon/Button"));
        ASSERT_EQ(ZuData::Instance()->_incubator, -1) << "hatched";
    }

    MainSceneWorld world;
};

}  // namespace

TEST_F(CelebrationTest, ACompletedHabitatGetsItsBannerABurstAndTheFanfare) {
    CompleteHabitatOne();
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(celebration().shown(), "Sunny Meadow");
    EXPECT_EQ(Label("Title"), "Habitat complete!");
    EXPECT_EQ(Label("Name"), "Sunny Meadow");
    EXPECT_EQ(world.Find("Canvas/Celebration/Banner/Card/Picture")->GetComponent<engine::Image>()->sprite, "ground1");
    EXPECT_TRUE(world.Find("Canvas/Celebration/Banner/Sparkle0")->activeInHierarchy()) << "the burst";
    EXPECT_EQ(Plays(ZuCelebration::kFanfare), 1);
    // Left alone it goes in a few seconds.
    world.Advance(3.0f);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(celebration().shown(), "");
}

TEST_F(CelebrationTest, ATapSkipsItAndStillReachesTheGame) {
    CompleteHabitatOne();
    ASSERT_TRUE(BannerShown());
    const int gold = ZuData::Instance()->_gold;
    world.Advance(1.0f);  // the camera is back over the park
    world.input.Click({270, 560});
    EXPECT_GT(ZuData::Instance()->_gold, gold) << "the tap paid its ground coins: the banner took nothing";
    world.Advance(0.5f);
    EXPECT_FALSE(BannerShown()) << "skipped";
}

TEST_F(CelebrationTest, AHatchedAnimalGetsItsNameAndPicture) {
    HatchReadyEgg();
    const CharacterInfo& hatched = ZuData::Instance()->chaList.back();
    const auto spec = SpecManager::GetCharacterSpec(hatched.idx, hatched.chaIdx);
    ASSERT_TRUE(spec);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(celebration().shown(), spec->Name);
    EXPECT_EQ(Label("Title"), "A new animal hatched!");
    EXPECT_EQ(Label("Name"), spec->Name);
    EXPECT_TRUE(world.Find("Canvas/Celebration/Banner/Card/Picture")->activeSelf());
    EXPECT_FALSE(world.Find("Canvas/Celebration/Banner/Card/Picture")->GetComponent<engine::Image>()->sprite.empty());
    EXPECT_FALSE(world.Find("Canvas/Celebration/Banner/Sparkle0")->activeInHierarchy()) << "the burst is the habitat's";
}

TEST_F(CelebrationTest, AHatchIntoAFullParkSaysTheParkIsFull) {
    world.SaveBuiltPark(400);
    HatchReadyEgg();
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(world.Find("Canvas/Toast")->GetComponent<ZuToast>()->shown(), "The park is full");
}
