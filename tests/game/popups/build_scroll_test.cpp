// The build list opens where the action is: opened from the main screen's Build button, it
// starts at the top and scrolls, animated, until the habitat that can be built next is in view
// below the one before it; a new game's list stays at the top.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "popups/PopupBuild.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"

namespace {

std::string User(int lastStage) {
    return "{\"lastStage\":" + std::to_string(lastStage) + R"(,"buildLevel":1,"gold":0,"heart":0,"jewel":0,"incubator":-1})";
}

// Stages below `lastStage` complete (five parts), `lastStage` itself not built yet.
std::string Stages(int lastStage) {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i)
        s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(i < lastStage ? 5 : 0) +
             R"(,"clevel":1})";
    return s + "]}";
}

class BuildScrollTest : public ::testing::Test {
protected:
    void Start(int lastStage) {
        world.SetSaved("UserData", User(lastStage));
        world.SetSaved("StageData", Stages(lastStage));
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));
        ASSERT_NE(popup(), nullptr);
    }
    PopupBuild* popup() { return dynamic_cast<PopupBuild*>(Qo::PopupManager::Instance()->CurrentPopup.Get()); }
    float Position() { return popup()->_scrollRect->verticalNormalizedPosition(); }
    engine::Rect ScreenRectOf(const std::string& path) {
        engine::Canvas::ForceUpdateCanvases();
        return static_cast<engine::RectTransform*>(world.Find(path)->transform())->ScreenRect();
    }

    const std::string kList = "Canvas/Popups/PopupBuild/List";
    MainSceneWorld world;
};

}  // namespace

TEST_F(BuildScrollTest, TheListScrollsToTheHabitatThatCanBeBuiltNext) {
    Start(5);  // habitats 1 to 5 complete, habitat 6 the next build: below the fold at the top
    EXPECT_FLOAT_EQ(Position(), 1.0f) << "it opens at the top";
    const engine::Rect view = ScreenRectOf(kList);
    const engine::Rect start = ScreenRectOf(kList + "/Content/Stage6");
    EXPECT_LT(start.y + start.height, view.y + 1) << "habitat 6 starts below the list's view";

    world.Advance(PopupBuild::kScrollDelay + PopupBuild::kScrollSeconds * 0.5f);
    const float halfway = Position();
    EXPECT_LT(halfway, 1.0f) << "animated";

    world.Advance(PopupBuild::kScrollSeconds);
    const float settled = Position();
    EXPECT_LT(settled, halfway);
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(Position(), settled) << "it stays there";

    const engine::Rect newest = ScreenRectOf(kList + "/Content/Stage6");
    EXPECT_GE(newest.y, view.y - 0.5f) << "the next build is wholly in view";
    EXPECT_LE(newest.y + newest.height, view.y + view.height + 0.5f);
    const engine::Rect before = ScreenRectOf(kList + "/Content/Stage5");
    EXPECT_GT(before.y + before.height, newest.y + newest.height) << "the habitat before it shows above it";
    EXPECT_LT(before.y, view.y + view.height);
    // The same place MovePos gives at once.
    popup()->MovePos();
    EXPECT_NEAR(Position(), settled, 1e-4f);
}

TEST_F(BuildScrollTest, ANewGamesListStaysAtTheTop) {
    Start(0);
    world.Advance(1.0f);
    EXPECT_FLOAT_EQ(Position(), 1.0f);
}
