// The camera rig on the main scene (540 x 960): mouse and one-finger pans by the figures
// (a tenth of the screen at field of view 50 and 25), the bounds, the wheel and the pinch with
// their limits, the first two-finger frame that only records, the orbit around a follow
// target, and no motion at all while a popup is open.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/world/CameraView.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"
#include "world/CameraController.h"

namespace {

// Plays mouse, wheel and touch input into the loaded main scene, then reads back where the camera
// rig stands and how wide its view is. SetUp runs one frame and dismisses the title before a test
// sends input. Gestures go in through world.input; results come out through at() for the position
// and fov() for the zoom. What a gesture does depends on the engine-wide touch flag, on an open
// popup and on whether _trTarget is set, so the order in which a test changes these matters.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
        ASSERT_NE(rig(), nullptr);
        ASSERT_TRUE(rig()->_virCam);
    }
    // The touch flag is static and outlives the world, so a test that turned it on would otherwise
    // pass it to the next one.
    void TearDown() override { engine::Input::SetTouchSupported(false); }
    CameraController* rig() { return world.Find("CameraRig")->GetComponent<CameraController>(); }
    glm::vec3 at() { return rig()->transform()->position(); }
    // Returns a reference, so a test can set the zoom as well as read it.
    float& fov() { return rig()->_virCam->fieldOfView; }

    MainSceneWorld world;
};

}  // namespace

TEST_F(CameraControllerTest, ADragMovesTheRigByTheFieldOfViewAndTheContentFollows) {
    struct Case {
        bool touch;
        float fov;
        glm::vec2 drag;    // pixels
        glm::vec3 moved;   // world units
    };
    // Expected move = -(pixels / screen size) * field of view, doubled for the vertical. The last
    // row: 48 / 960 = 0.05, times 70, times 2 = 7.
    const Case cases[] = {
        {false, 50, {54, 0}, {-5, 0, 0}},      // a tenth of the width, rightwards: the rig goes left
        {false, 25, {54, 0}, {-2.5f, 0, 0}},
        {false, 50, {0, -96}, {0, 0, 10}},     // a tenth of the height, downwards: twice the factor
        {true, 50, {-54, 0}, {5, 0, 0}},       // one finger, the same way
        {true, 70, {0, -48}, {0, 0, 7}},
    };
    for (const Case& c : cases) {
        engine::Input::SetTouchSupported(c.touch);
        // Puts the rig back well inside the bounds, so a move of at most 10 units is never cut
        // short and one case does not add to the next.
        rig()->transform()->SetPosition({0, 0, 30});
        fov() = c.fov;
        const glm::vec2 from{270, 600};
        if (c.touch) world.input.TouchDrag(from, from + c.drag);
        else world.input.Drag(from, from + c.drag);
        const glm::vec3 moved = at() - glm::vec3(0, 0, 30);
        EXPECT_NEAR(moved.x, c.moved.x, 1e-3f) << "fov " << c.fov << (c.touch ? ", finger" : ", mouse");
        EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
        EXPECT_NEAR(moved.z, c.moved.z, 1e-3f) << "fov " << c.fov << (c.touch ? ", finger" : ", mouse");
    }
}

TEST_F(CameraControllerTest, APanNeverLeavesTheBounds) {
    struct Case {
        glm::vec2 drag;  // pixels, repeated
        int axis;        // 0: x, 2: z
        float bound;
    };
    // The rig is not reset between cases: the second starts at x = 50 and has to cross the whole
    // range to -50.
    const Case cases[] = {{{-400, 0}, 0, 50}, {{400, 0}, 0, -50}, {{0, -800}, 2, 100}, {{0, 800}, 2, -10}};
    const float height = at().y;
    for (const Case& c : cases) {
        // At field of view 50 a 400-pixel drag is worth about 37 units, so eight of them far
        // exceed the 100 units between the x bounds. Centring the drag keeps both ends on the
        // screen, x from 70 to 470 and y from 80 to 880.
        for (int i = 0; i < 8; ++i) world.input.Drag(glm::vec2(270, 480) - c.drag * 0.5f, glm::vec2(270, 480) + c.drag * 0.5f);
        EXPECT_FLOAT_EQ(at()[c.axis], c.bound) << c.drag.x << "," << c.drag.y;
        EXPECT_GE(at().x, -50.0f);
        EXPECT_LE(at().x, 50.0f);
        EXPECT_GE(at().z, -10.0f);
        EXPECT_LE(at().z, 100.0f);
        EXPECT_FLOAT_EQ(at().y, height);
    }
}

TEST_F(CameraControllerTest, TheWheelZoomsByTenDegreesAUnitWithinTheLimits) {
    EXPECT_FLOAT_EQ(fov(), 50.0f) << "the park's view starts at 50";
    world.input.Scroll(1);  // one step: 0.1 of the axis
    EXPECT_FLOAT_EQ(fov(), 49.0f);
    world.input.Scroll(-3);
    EXPECT_FLOAT_EQ(fov(), 52.0f);
    // Steps add to the current value: 52 - 100 would be -48, which stops at 10. The next scroll
    // gives 10 + 100 = 110, which stops at 70.
    world.input.Scroll(100);
    EXPECT_FLOAT_EQ(fov(), 10.0f);
    world.input.Scroll(-100);
    EXPECT_FLOAT_EQ(fov(), 70.0f);
}

TEST_F(CameraControllerTest, APinchZoomsFromItsSecondFrameWithinTheLimits) {
    engine::Input::SetTouchSupported(true);
    world.input.TouchDown({200, 480}, 0);
    world.input.TouchDown({340, 480}, 1);
    EXPECT_FLOAT_EQ(fov(), 50.0f) << "the first frame of two fingers only records";
    // A pixel of extra distance takes off 0.1 degree: the fingers go from 140 to 240 pixels apart,
    // so 50 - 10 = 40.
    world.input.TouchMove({440, 480}, 1);  // 100 pixels apart more
    EXPECT_FLOAT_EQ(fov(), 40.0f);
    world.input.TouchMove({390, 480}, 1);
    EXPECT_FLOAT_EQ(fov(), 45.0f);
    // Now 800 pixels apart after 190: 61 degrees less than 45 would be negative, so the lower
    // limit holds.
    world.input.TouchMove({1000, 480}, 1);
    EXPECT_FLOAT_EQ(fov(), 10.0f);
    world.input.TouchMove({210, 480}, 1);
    EXPECT_FLOAT_EQ(fov(), 70.0f);
    world.input.TouchUp(1);
    world.input.TouchUp(0);
    world.input.TouchDown({200, 480}, 0);
    // The last pinch ended 10 pixels apart and this one starts at 200. Had the old distance been
    // kept, the 190 pixels would have zoomed to 51.
    world.input.TouchDown({400, 480}, 1);
    EXPECT_FLOAT_EQ(fov(), 70.0f) << "a new pinch records again first";
}

TEST_F(CameraControllerTest, WithAFollowTargetTheRigGlidesToItAndOneFingerOrbits) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({20, 0, 40});
    rig()->_trTarget = target->transform();
    // The rig approaches over time instead of jumping, so three seconds pass before the position
    // is compared, with a small tolerance.
    world.Advance(3.0f);
    EXPECT_NEAR(glm::distance(at(), glm::vec3(20, 0, 40)), 0.0f, 0.01f);

    engine::Input::SetTouchSupported(true);
    world.input.TouchDown({100, 300});
    world.input.TouchMove({370, 300});  // half the width: 90 degrees about the vertical
    EXPECT_FLOAT_EQ(rig()->xAngle, 90.0f);
    EXPECT_FLOAT_EQ(rig()->yAngle, 0.0f);
    world.input.TouchMove({370, 780});  // half the height up: -45 degrees of tilt
    EXPECT_FLOAT_EQ(rig()->yAngle, -45.0f);
    // Checks the angles on the real transform: the turn swings forward from +z to +x, and the
    // negative tilt raises it, giving cos 45 and sin 45.
    const glm::vec3 forward = rig()->transform()->forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f) << "turned 90 degrees and tilted 45 up";
    EXPECT_NEAR(forward.y, std::sqrt(0.5f), 1e-4f);
}

TEST_F(CameraControllerTest, NothingMovesWhileAPopupIsOpen) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({20, 0, 40});
    Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupSetting);
    world.Frame();
    ASSERT_TRUE(Qo::PopupManager::Instance()->IsActive);
    // Taken after the popup is open, so anything the rig did earlier does not count.
    const glm::vec3 start = at();

    world.input.Drag({100, 300}, {400, 700});
    world.input.Scroll(5);
    engine::Input::SetTouchSupported(true);
    world.input.TouchDrag({100, 300}, {400, 700});
    world.input.TouchDown({200, 480}, 0);
    world.input.TouchDown({300, 480}, 1);
    world.input.TouchMove({500, 480}, 1);
    world.input.TouchUp(1);
    world.input.TouchUp(0);
    // The target is set after the gestures, so the drags meet a rig without a target, which would
    // pan, and the glide is tried separately.
    rig()->_trTarget = target->transform();
    world.Advance(1.0f);
    EXPECT_EQ(at(), start);
    EXPECT_FLOAT_EQ(fov(), 50.0f);

    // The target is still set, so the glide that follows shows that the popup alone had held the
    // rig still.
    Qo::PopupManager::Instance()->Close();
    world.Advance(0.5f);
    EXPECT_GT(glm::distance(at(), start), 1.0f) << "once the popup is closed the rig glides again";
}
