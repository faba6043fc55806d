// The first-time guide on the main scene: where a new game starts it (writing nothing), that a
// step done some other way is passed over, that its progress is kept and a game closed before
// its first build goes on where it was, that a start after the first build (a player from
// before the guide too) shows none, that a finished guide never returns, and that the hand
// never takes the tap it points at.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "data/ZuData.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "mainscreen/ZuGuide.h"
#include "tests/support/MainSceneWorld.h"

namespace {

std::string User(int lastStage, int gold, int heart) {
    return "{\"lastStage\":" + std::to_string(lastStage) + ",\"buildLevel\":1,\"gold\":" + std::to_string(gold) +
           ",\"heart\":" + std::to_string(heart) + R"(,"jewel":0,"incubator":-1})";
}

std::string FirstStage(int glevel, int clevel) {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i)
        s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(i ? 0 : glevel) +
             ",\"clevel\":" + std::to_string(i ? 1 : clevel) + "}";
    return s + "]}";
}

class GuideTest : public ::testing::Test {
protected:
    void Start() {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
        world.Frame();
    }
    ZuGuide& guide() { return *world.Find("Canvas/Guide")->GetComponent<ZuGuide>(); }
    glm::vec2 Pointer() {
        engine::Canvas::ForceUpdateCanvases();
        return glm::vec2(world.Find("Canvas/Guide/Pointer")->transform()->position());
    }
    void Press(const std::string& path) { world.input.Click(world.ScreenCentre(path)); }

    MainSceneWorld world;
};

}  // namespace

TEST_F(GuideTest, ANewGameStartsAtTheGroundWritesNothingAndTheHandTakesNoTap) {
    Start();
    EXPECT_EQ(guide().step(), ZuGuide::TapGround);
    EXPECT_TRUE(guide().showing());
    EXPECT_EQ(guide().line(), "Tap the ground for coins");
    EXPECT_EQ(engine::Prefs::Dump().size(), 0u) << engine::Prefs::Dump().dump();
    // A tap right where the hand points pays the ground coins.
    world.input.Click(Pointer());
    EXPECT_EQ(ZuData::Instance()->_gold, 120);
    EXPECT_FALSE(engine::Prefs::HasKey(ZuGuide::kKey)) << "the step ends when the first part can be paid";
}

TEST_F(GuideTest, AStepDoneSomeOtherWayIsPassedOverAndTheProgressIsKept) {
    world.SetSaved("UserData", User(0, 1100, 0));  // the gold for the first part, without a tap
    Start();
    EXPECT_EQ(guide().step(), ZuGuide::OpenBuild);
    EXPECT_EQ(engine::Prefs::GetInt(ZuGuide::kKey, -1), 1);
    EXPECT_EQ(Pointer(), world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));
    Press("Canvas/Main/Bottom/Build/Button");
    world.Advance(0.8f);
    EXPECT_EQ(guide().step(), ZuGuide::RaisePart);
    EXPECT_EQ(guide().line(), "Tap Upgrade to raise the first part");
    const std::string upgrade = "Canvas/Popups/PopupBuild/List/Content/Stage1/Habit/Ground/GroundUpgrade";
    EXPECT_LT(glm::distance(Pointer(), world.ScreenCentre(upgrade)), 1.0f);

    // Hearts from elsewhere (the roulette, say) before the heart step: it is passed over.
    ZuData::Instance()->SaveHeart(500);
    Press(upgrade);
    world.Advance(2.5f);
    EXPECT_EQ(guide().step(), ZuGuide::UpgradeAnimals);
    EXPECT_EQ(Pointer(), world.ScreenCentre("Canvas/Main/Upgrade/UpgradeButton"));
    Press("Canvas/Main/Upgrade/UpgradeButton");
    world.Frame();
    EXPECT_EQ(guide().step(), ZuGuide::Finished);
    EXPECT_FALSE(guide().showing());
    EXPECT_FALSE(world.Find("Canvas/Guide/Line")->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt(ZuGuide::kKey, -1), int(ZuGuide::Finished));
}

TEST_F(GuideTest, AGameClosedBeforeItsFirstBuildGoesOnWhereItWas) {
    world.SetSaved("UserData", User(0, 1200, 0));
    engine::Prefs::SetInt(ZuGuide::kKey, ZuGuide::RaisePart);
    Start();
    EXPECT_EQ(guide().step(), ZuGuide::RaisePart);
    EXPECT_EQ(guide().line(), "You can build! Open Build") << "no popup: the way to the part is Build";
}

struct StartCase {
    const char* name;
    int lastStage, glevel;
    int stored;  // -1: no key
};

class GuideStart : public GuideTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GuideStart, AStartAfterTheFirstBuildOrAFinishedGuideShowsNone) {
    const StartCase& c = GetParam();
    world.SetSaved("UserData", User(c.lastStage, 5000, 500));
    world.SetSaved("StageData", FirstStage(c.glevel, 1));
    if (c.stored >= 0) engine::Prefs::SetInt(ZuGuide::kKey, c.stored);
    Start();
    world.Advance(1.0f);
    EXPECT_EQ(guide().step(), ZuGuide::Finished) << c.name;
    EXPECT_FALSE(guide().showing()) << c.name;
    EXPECT_FALSE(world.Find("Canvas/Guide/Pointer")->activeSelf()) << c.name;
    if (c.stored < 0) {
        EXPECT_FALSE(engine::Prefs::HasKey(ZuGuide::kKey)) << c.name << ": nothing written for it";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, GuideStart,
                         ::testing::Values(StartCase{"built_before_the_guide", 0, 2, -1},
                                           StartCase{"a_later_habitat_open", 1, 5, -1},
                                           StartCase{"second_start_after_the_first_build", 0, 2, ZuGuide::TapHeart},
                                           StartCase{"finished", 0, 1, ZuGuide::Finished}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideTest, WhenTheGoldNoLongerPaysTheFirstPartTheHandGoesBackToTheGround) {
    world.SetSaved("UserData", User(0, 11000, 0));
    Start();
    ASSERT_EQ(guide().step(), ZuGuide::OpenBuild);
    ASSERT_EQ(guide().line(), "You can build! Open Build");
    // The gold goes on an egg.
    Press("Canvas/Icons/EggStandIcon/Button");
    world.Advance(0.8f);
    Press("Canvas/Popups/PopupEgg/List/Content/Egg1/Buy");
    world.Advance(0.5f);
    ASSERT_LT(ZuData::Instance()->_gold, ZuGuide::FirstPartPrice());
    EXPECT_EQ(guide().step(), ZuGuide::OpenBuild) << "the step is not undone";
    EXPECT_EQ(guide().line(), "Tap the ground for coins");
}
