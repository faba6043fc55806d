// Press feedback on the main scene's buttons: one "Click" per press, the shrink while held and
// the bounce back to the rest scale, on real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "popups/BtnScale.h"
#include "tests/support/MainSceneWorld.h"

namespace {

struct Case {
    const char* name;
    const char* button;
    const char* scaled;     // the node BtnScale scales
    const char* untouched;  // a node that must keep its scale, or ""
    bool aniScale = true;
    bool interactable = true;
    float timeScale = 1;
    float endOffset = 0;    // where the scale settles, from the rest scale
};

class BtnScaleTest : public ::testing::TestWithParam<Case> {};

TEST_P(BtnScaleTest, AQuickTapClicksOnceAndSettles) {
    const Case& c = GetParam();
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame();
    world.DismissTitle();
    engine::GameObject* button = world.Find(c.button);
    engine::Transform* scaled = world.Find(c.scaled)->transform();
    ASSERT_TRUE(button && scaled);
    BtnScale* feedback = button->GetComponent<BtnScale>();
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(feedback->_aniScale);
    feedback->_aniScale = c.aniScale;
    button->GetComponent<engine::Button>()->interactable = c.interactable;
    const glm::vec3 rest = scaled->localScale;
    const glm::vec3 untouched = *c.untouched ? world.Find(c.untouched)->transform()->localScale : glm::vec3(0);
    engine::Time::SetTimeScale(c.timeScale);

    auto& device = world.engine.Get<engine::AudioService>().nullDevice();
    const size_t before = device.history().size();
    float low = rest.x, high = rest.x;
    world.input.Click(world.ScreenCentre(c.button));
    for (int frame = 0; frame < 24; ++frame) {  // 0.4 s
        low = std::min(low, scaled->localScale.x);
        high = std::max(high, scaled->localScale.x);
        world.Frame();
    }
    ASSERT_EQ(device.history().size(), before + 1) << c.name;
    EXPECT_EQ(std::filesystem::path(device.history().back().file).stem(), "Click") << c.name;
    EXPECT_EQ(scaled->localScale, rest + c.endOffset) << c.name;
    if (*c.untouched) {
        EXPECT_EQ(world.Find(c.untouched)->transform()->localScale, untouched) << c.name;
    }
    if (!c.aniScale) {
        EXPECT_EQ(low, rest.x) << c.name;
        EXPECT_EQ(high, rest.x) << c.name;
    } else {
        EXPECT_LT(low, rest.x - 0.05f) << c.name << ": shrinks";
        if (c.interactable) {
            EXPECT_NEAR(high, rest.x + 0.15f, 0.02f) << c.name << ": bounces";
        }
    }
    engine::Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BtnScaleTest,
    ::testing::Values(
        Case{"own_node", "Canvas/Main/Upgrade/UpgradeButton", "Canvas/Main/Upgrade/UpgradeButton", ""},
        Case{"scale_object", "Canvas/Main/Bottom/Shop/Button", "Canvas/Main/Bottom/Shop", "Canvas/Main/Bottom/Shop/Button"},
        Case{"time_stopped", "Canvas/Main/Bottom/Spin/Button", "Canvas/Main/Bottom/Spin", "", true, true, 0},
        Case{"no_animation", "Canvas/Main/Upgrade/UpgradeButton", "Canvas/Main/Upgrade/UpgradeButton", "", false},
        // A press the button does not take still clicks and shrinks; no bounce brings it back.
        Case{"not_interactable", "Canvas/Main/Upgrade/UpgradeButton", "Canvas/Main/Upgrade/UpgradeButton", "", true, false, 1, -0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
