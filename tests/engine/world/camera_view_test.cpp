// Camera views and the brain: which view is live (priority, then the latest activated), the
// ease-in-out blend to a new live view, switching back when a view turns off, blends that are
// interrupted, views that follow a target, and a camera left alone without any view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraBrain.h"
#include "engine/world/CameraView.h"

using namespace engine;

namespace {

// The frame counts in the tests rest on this step; with another value they would no longer match
// the blend times.
constexpr float kStep = 0.05f;  // frames of 50 ms: the 0.5 s blend takes 10 of them

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-4f) {
    // The tolerance is for the length of the difference, not for each component. A NaN makes the
    // comparison false and so counts as a failure.
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
                                         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // just above 1, where acos would give NaN, hence the min. The dot product is the cosine of
    // half the angle: 0.7071 gives 45 degrees, doubled to 90.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

}  // namespace

// Sets up one camera with a brain and two views of equal priority, of which only the overview is
// on. The engine is a member, so it exists before SetUp creates the first object. The pointers are
// plain references to scene objects, and the fixture never deletes them.
class CameraViews : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        cam = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        overview = MakeView("Overview", {0, 40, -30}, {50, 0, 0}, 45.0f);
        habitat = MakeView("Habitat", {20, 12, 10}, {30, 90, 0}, 30.0f);
        // Turned off after it was made, so that a test which turns it on makes it the latest
        // activated view. No frame has run yet at this point, so each test's first tick takes the
        // overview as a cut.
        habitat->gameObject()->SetActive(false);
    }

    // The default priority equals that of both standard views, so activation order decides unless
    // a test passes another value.
    CameraView* MakeView(const std::string& name, glm::vec3 position, glm::vec3 euler, float fov, int priority = 10) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        CameraView* view = go->AddComponent<CameraView>();
        view->fieldOfView = fov;
        view->priority = priority;
        return view;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kStep);
    }

    // Compares position, rotation and field of view with the view's present pose, so it also works
    // for a view that moves. Near's message is lost in the conversion to bool.
    bool At(const CameraView* view) const {
        return Near(cam->transform()->position(), view->transform()->position()) &&
               AngleBetween(cam->transform()->rotation(), view->transform()->rotation()) < 0.01f &&
               std::fabs(cam->fieldOfView - view->fieldOfView) < 1e-4f;
    }

    Engine engine;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    CameraView* overview = nullptr;
    CameraView* habitat = nullptr;
};

TEST_F(CameraViews, TheFirstViewIsTakenAtOnce) {
    engine.Tick(kStep);
    EXPECT_TRUE(At(overview));
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->liveView(), overview);
    EXPECT_TRUE(overview->isLive());
}

// Both switches happen between two ticks, so the brain sees a single change. The first tick after
// it already moves the blend by one step: at k = 1 the eased value is 0.01 * 2.8 = 0.028. At k = 5
// it is 0.5, which puts the camera at (10, 26, -10) with a field of view of 37.5.
TEST_F(CameraViews, SwitchingBlendsWithEaseInOutAndEndsOnTheNewView) {
    Frames(2);
    const glm::vec3 from = overview->transform()->position();
    const glm::vec3 to = habitat->transform()->position();
    overview->gameObject()->SetActive(false);
    habitat->gameObject()->SetActive(true);

    // Progress after k of 10 frames is the smoothstep of k / 10.
    for (int k = 1; k <= 9; ++k) {
        engine.Tick(kStep);
        ASSERT_TRUE(brain->IsBlending()) << "frame " << k;
        float t = float(k) / 10.0f;
        float eased = t * t * (3.0f - 2.0f * t);
        EXPECT_TRUE(Near(cam->transform()->position(), glm::mix(from, to, eased), 1e-3f)) << "frame " << k;
        EXPECT_NEAR(cam->fieldOfView, 45.0f + (30.0f - 45.0f) * eased, 1e-3f) << "frame " << k;
    }
    // The tenth frame completes the 0.5 s and ends the blend, which is why the loop stops at nine.
    engine.Tick(kStep);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(At(habitat));
    Frames(3);
    EXPECT_TRUE(At(habitat)) << "it stays on the live view";
}

TEST_F(CameraViews, TurningTheLiveViewOffGoesBackToTheOneBelow) {
    Frames(1);
    habitat->gameObject()->SetActive(true);  // same priority, activated later: it is live
    // Two frames more than the blend needs, so the camera has settled.
    Frames(12);
    ASSERT_TRUE(At(habitat));
    habitat->SetEnabled(false);
    engine.Tick(kStep);
    EXPECT_EQ(brain->liveView(), overview);
    EXPECT_TRUE(brain->IsBlending());
    Frames(10);
    EXPECT_TRUE(At(overview));
}

// Nothing is live before the first frame, so the camera cuts straight to High and At holds after
// one tick. Later only liveView is checked, because the camera is still blending.
TEST_F(CameraViews, PriorityDecidesBeforeActivationOrder) {
    CameraView* high = MakeView("High", {0, 5, 0}, {0, 0, 0}, 60.0f, 20);
    CameraView* low = MakeView("Low", {5, 5, 0}, {0, 0, 0}, 60.0f, 5);  // activated last, but lower
    Frames(1);
    EXPECT_EQ(brain->liveView(), high);
    EXPECT_TRUE(At(high));
    high->priority = 1;  // a priority change counts at the next frame
    engine.Tick(kStep);
    EXPECT_EQ(brain->liveView(), overview);
    // Raising the priority does not count as a new activation; Low wins the tie because it was
    // created after the overview.
    low->priority = 10;  // equal to the overview and activated later
    engine.Tick(kStep);
    EXPECT_EQ(brain->liveView(), low);
}

TEST_F(CameraViews, ASwitchDuringABlendStartsFromWhereTheCameraIs) {
    Frames(1);
    habitat->gameObject()->SetActive(true);
    Frames(4);
    ASSERT_TRUE(brain->IsBlending());
    glm::vec3 midway = cam->transform()->position();
    habitat->gameObject()->SetActive(false);
    engine.Tick(kStep);
    // One frame into the new blend the camera has barely moved from where it was.
    EXPECT_LT(glm::length(cam->transform()->position() - midway),
              glm::length(overview->transform()->position() - midway) * 0.05f);
    // One tick has already run, so these nine complete ten: the new blend takes its full 0.5 s
    // although it starts partway.
    Frames(9);
    EXPECT_TRUE(At(overview));
    EXPECT_FALSE(brain->IsBlending());
}

// Close has the overview's priority and is activated later, so it is live from the first frame.
// Its position is the target plus the offset: (10, 0, 10) + (0, 6, -8) = (10, 6, 2), from where
// the target lies along (0, -6, 8).
TEST_F(CameraViews, AFollowingViewTracksItsTargetAndTheCameraFollows) {
    GameObject* animal = GameObject::Create("Animal");
    animal->transform()->SetPosition({10, 0, 10});
    CameraView* close = MakeView("Close", {}, {}, 35.0f);
    close->follow = animal->transform();
    close->lookAt = animal->transform();
    close->followOffset = {0, 6, -8};
    Frames(12);
    ASSERT_TRUE(At(close));
    EXPECT_TRUE(Near(cam->transform()->position(), {10, 6, 2}));
    EXPECT_TRUE(Near(cam->transform()->forward(), glm::normalize(glm::vec3(0, -6, 8))));

    animal->transform()->SetPosition({-4, 0, 30});
    // A single tick is enough: the view moves to the target's new place and the camera takes that
    // pose in the same frame, without lag.
    engine.Tick(kStep);
    EXPECT_TRUE(Near(cam->transform()->position(), {-4, 6, 22}));
    // The animal is in the middle of the picture.
    glm::vec3 screen = cam->WorldToScreenPoint({-4, 0, 30});
    EXPECT_NEAR(screen.x, Screen::width() * 0.5f, 1e-2f);
    EXPECT_NEAR(screen.y, Screen::height() * 0.5f, 1e-2f);
}

TEST_F(CameraViews, WithoutAnyViewTheCameraStaysAndTheNextViewIsACut) {
    Frames(1);
    overview->gameObject()->SetActive(false);
    // Moved by hand to show that the brain leaves the transform alone while no view is live.
    cam->transform()->SetPosition({1, 2, 3});
    Frames(3);
    EXPECT_EQ(brain->liveView(), nullptr);
    EXPECT_TRUE(Near(cam->transform()->position(), {1, 2, 3}));

    habitat->gameObject()->SetActive(true);
    engine.Tick(kStep);
    // With no live view before it there is nothing to blend from, so even the default blend time
    // gives a cut.
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(At(habitat));
}

TEST_F(CameraViews, BlendTimeIsAFieldAndZeroCuts) {
    Frames(1);
    brain->blendTime = 0.0f;
    habitat->gameObject()->SetActive(true);
    engine.Tick(kStep);
    EXPECT_TRUE(At(habitat));
    EXPECT_FALSE(brain->IsBlending());

    brain->blendTime = 1.0f;
    habitat->gameObject()->SetActive(false);
    // A blend of 1 s takes 20 frames of 0.05 s: after 19 it still runs, and the next tick ends it.
    Frames(19);
    EXPECT_TRUE(brain->IsBlending());
    engine.Tick(kStep);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(At(overview));
}
