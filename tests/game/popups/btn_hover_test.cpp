// Hover is not a press: a mouse pointer that enters and leaves a button without pressing it
// neither bounces it nor clicks; a finger's tap still clicks once and bounces back to rest, and
// a press that slides off the button bounces it back as a release does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "tests/support/MainSceneWorld.h"

namespace {

class BtnHoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
        scaled = world.Find(kCell)->transform();
        rest = scaled->localScale;
        centre = world.ScreenCentre(kCell + "/Button");
        clicks = Clicks();
    }
    int Clicks() {
        int n = 0;
        for (const auto& played : world.engine.Get<engine::AudioService>().nullDevice().history())
            if (std::filesystem::path(played.file).stem() == "Click") ++n;
        return n;
    }
    // Steps `frames` frames, noting how far the scale strays from rest.
    void Watch(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame();
            low = std::min(low, scaled->localScale.x);
            high = std::max(high, scaled->localScale.x);
        }
    }

    // The Animals button: its BtnScale scales the cell, and its popup keeps the test's pointer
    // away from the park.
    const std::string kCell = "Canvas/Main/Bottom/Animals";
    MainSceneWorld world;
    engine::Transform* scaled = nullptr;
    glm::vec3 rest{1.0f};
    glm::vec2 centre{0.0f};
    int clicks = 0;
    float low = 1e9f, high = -1e9f;
};

}  // namespace

TEST_F(BtnHoverTest, APointerPassingOverAButtonNeitherBouncesNorClicks) {
    world.input.MoveMouse(centre + glm::vec2(0, 200));
    world.input.MoveMouse(centre);  // enters
    Watch(10);
    world.input.MoveMouse(centre + glm::vec2(0, 200));  // leaves
    Watch(30);
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(low, rest.x);
    EXPECT_EQ(high, rest.x);
    EXPECT_EQ(scaled->localScale, rest);
}

TEST_F(BtnHoverTest, AFingersTapClicksOnceAndBouncesBackToRest) {
    world.input.Tap(centre);
    Watch(30);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_LT(low, rest.x - 0.05f) << "shrinks";
    EXPECT_NEAR(high, rest.x + 0.15f, 0.02f) << "bounces";
    EXPECT_EQ(scaled->localScale, rest);
}

TEST_F(BtnHoverTest, APressThatSlidesOffBouncesBack) {
    world.input.Press(centre);
    Watch(12);
    world.input.MoveMouse(centre + glm::vec2(0, 200));  // leaves while held
    Watch(30);
    world.input.Release();
    Watch(30);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_NEAR(high, rest.x + 0.15f, 0.02f) << "bounces";
    EXPECT_EQ(scaled->localScale, rest);
}
