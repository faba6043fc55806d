// Camera: the projection in the left-handed world (+x right, +y up, +z forward), round trips
// between world, screen and viewport points, screen rays that hit what is drawn under them,
// and which camera is the main one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tol) {
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
                                         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const std::string& name, glm::vec3 position, glm::vec3 euler, float fov = 60.0f,
                       const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }

    Engine engine;
};

TEST_F(CameraTest, ProjectsWithXRightYUpAndZForward) {
    Screen::SetSize(500, 500);
    // A field of view of 90 degrees on a square screen: at depth 10 the screen spans -10..10.
    Camera* ahead = MakeCamera("Ahead", {0, 0, 0}, {0, 0, 0}, 90.0f);
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {250, 250, 10}},
        {{10, 0, 10}, {500, 250, 10}},
        {{0, -5, 10}, {250, 125, 10}},
        {{-10, 10, 10}, {0, 500, 10}},
        {{2, 2, 20}, {275, 275, 20}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(ahead->WorldToScreenPoint(c.world), c.screen, 1e-3f))
            << "world point (" << c.world.x << ", " << c.world.y << ", " << c.world.z << ")";
    EXPECT_LT(ahead->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";

    // Turned 90 degrees about y, the camera looks along +x and its right is -z.
    Camera* side = MakeCamera("Side", {0, 0, 0}, {0, 90, 0}, 90.0f);
    EXPECT_TRUE(Near(side->WorldToScreenPoint({10, 0, 0}), {250, 250, 10}, 1e-3f));
    EXPECT_TRUE(Near(side->WorldToScreenPoint({10, 0, -10}), {500, 250, 10}, 1e-3f));
    // Tilted down 90 degrees about x, it looks along -y with +z up the screen.
    Camera* down = MakeCamera("Down", {0, 10, 0}, {90, 0, 0}, 90.0f);
    EXPECT_TRUE(Near(down->WorldToScreenPoint({0, 0, 10}), {250, 500, 10}, 1e-3f));
}

TEST_F(CameraTest, WorldScreenViewportAndRaysRoundTrip) {
    struct Pose {
        glm::vec3 position;
        glm::vec3 euler;
        float fov;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60},
        {{0, 40, -35}, {50, 0, 0}, 45},
        {{12, 5, -3}, {20, -35, 10}, 70},
        {{-8, 2, 30}, {5, 180, 0}, 25},
    };
    const glm::vec3 points[] = {{0, 0, 20}, {5, -3, 15}, {-20, 0, 40}, {3, 1, 8}};
    for (const Pose& pose : poses) {
        Camera* cam = MakeCamera("Cam", pose.position, pose.euler, pose.fov);
        for (glm::vec3 local : points) {
            // Put the point in front of this camera.
            glm::vec3 world = cam->transform()->position() + cam->transform()->rotation() * local;
            glm::vec3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            EXPECT_TRUE(Near(cam->ScreenToWorldPoint(screen), world, 2e-3f));
            glm::vec3 viewport = cam->WorldToViewportPoint(world);
            EXPECT_TRUE(Near(viewport, {screen.x / 540.0f, screen.y / 960.0f, screen.z}, 1e-4f));
            EXPECT_TRUE(Near(cam->ScreenToViewportPoint(screen), viewport, 1e-4f));
            EXPECT_TRUE(Near(cam->ViewportToScreenPoint(viewport), screen, 1e-3f));

            Ray ray = cam->ScreenPointToRay(screen);
            EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f) << "starts on the near plane";
            glm::vec3 toPoint = world - ray.origin;
            EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 2e-3f) << "passes through the point";
            EXPECT_GT(glm::dot(toPoint, ray.direction), 0.0f);
        }
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenRayHitsTheColliderDrawnUnderThatPoint) {
    Camera* cam = MakeCamera("Main", {0, 30, -30}, {45, 0, 0}, 50.0f, "MainCamera");
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = 8;
    ground->transform()->SetPosition({0, -0.05f, 20});
    ground->AddComponent<BoxCollider>()->size = {200, 0.1f, 200};
    GameObject* pen = GameObject::Create("Pen");
    pen->transform()->SetPosition({4, 1, 10});
    pen->AddComponent<BoxCollider>()->size = {2, 2, 2};

    // A point on the ground: the ray through its screen point lands on it.
    glm::vec3 spot{-6, 0, 18};
    glm::vec3 screen = cam->WorldToScreenPoint(spot);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(screen), hit));
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_TRUE(Near(hit.point, spot, 1e-2f));

    // The top of the pen hides the ground behind it, unless the mask leaves only the ground.
    glm::vec3 penTop{4, 2, 10};
    Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(penTop));
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject(), pen);
    EXPECT_TRUE(Near(hit.point, penTop, 1e-2f));
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 8));
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_GT(hit.distance, glm::length(penTop - ray.origin));
}

// The camera keeps what it derives from its pose and field of view between calls: after every
// kind of change it must answer exactly as a camera that never answered before, set up the same.
TEST_F(CameraTest, ConversionsFollowEveryChangeOfThePoseAndTheFieldOfView) {
    struct Rig {
        GameObject* base;
        Camera* cam;
    };
    auto makeRig = [](const std::string& name) {
        GameObject* base = GameObject::Create(name + "Base");
        base->transform()->localPosition = {1, 2, 3};
        GameObject* eye = GameObject::Create(name + "Eye");
        eye->transform()->SetParent(base->transform(), false);
        eye->transform()->localPosition = {0, 10, -20};
        eye->transform()->localRotation = QuatFromEuler({30, 0, 0});
        Camera* cam = eye->AddComponent<Camera>();
        return Rig{base, cam};
    };
    using Change = void (*)(Rig&);
    struct Step {
        const char* what;
        Change change;
    } steps[] = {
        {"nothing", [](Rig&) {}},
        {"own position", [](Rig& r) { r.cam->transform()->localPosition += glm::vec3(2, -1, 4); }},
        {"own rotation", [](Rig& r) { r.cam->transform()->localRotation = QuatFromEuler({10, 25, 0}); }},
        {"own scale (ignored)", [](Rig& r) { r.cam->transform()->localScale = glm::vec3(2, 2, 2); }},
        {"parent position", [](Rig& r) { r.base->transform()->localPosition = {-5, 0, 7}; }},
        {"parent rotation", [](Rig& r) { r.base->transform()->localRotation = QuatFromEuler({0, -40, 5}); }},
        {"field of view", [](Rig& r) { r.cam->fieldOfView = 35.0f; }},
        {"screen size", [](Rig&) { Screen::SetSize(800, 600); }},
        {"taken off the parent", [](Rig& r) { r.cam->transform()->SetParent(nullptr, false); }},
        {"put back", [](Rig& r) { r.cam->transform()->SetParent(r.base->transform(), false); }},
    };
    const glm::vec3 points[] = {{0, 0, 20}, {5, -3, 15}, {-20, 4, 40}};
    Screen::SetSize(540, 960);
    Rig used = makeRig("Used");
    for (const Step& step : steps) {
        for (const glm::vec3& p : points) used.cam->WorldToScreenPoint(p);  // answered before the change
        step.change(used);
        Rig fresh = makeRig("Fresh");
        for (const Step& s : steps) {  // the same changes up to this one, never asked in between
            s.change(fresh);
            if (&s == &step) break;
        }
        for (const glm::vec3& p : points) {
            EXPECT_EQ(used.cam->WorldToScreenPoint(p), fresh.cam->WorldToScreenPoint(p)) << "after a change of " << step.what;
            EXPECT_EQ(used.cam->worldToCameraMatrix(), fresh.cam->worldToCameraMatrix()) << "after a change of " << step.what;
        }
        DestroyImmediate(fresh.cam->gameObject());
        DestroyImmediate(fresh.base);
    }
    Screen::SetSize(540, 960);
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera("Plain", {}, {});
    Camera* tagged = MakeCamera("Tagged", {}, {}, 60.0f, "MainCamera");
    Camera* later = MakeCamera("Later", {}, {}, 60.0f, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain, tagged, later}));

    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), later);
    later->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    tagged->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject()->SetActive(false);
    DestroyImmediate(plain->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}
