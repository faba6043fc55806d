// The world's part of the frame: the DrawList camera (matrices that agree with the Camera's own
// projection, fog, light, clear colour) and one mesh per active MeshRenderer, from set-up data.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/matrix_access.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TreeDump.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/RenderSettings.h"

using namespace engine;

namespace {

// The tests below check values from this text, so change both together. Hat gives its mesh as a
// number, which has to load as the Cone, while the others use names. Hat is also a child of a
// moved, turned and scaled parent, and Away starts inactive.
const char* kScene = R"({"name": "World", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 20, -25], "rotation": [40, 0, 0]},
   "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 300, "backgroundColor": "#336699"}]},
  {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "Light", "color": "#FFFFFF", "intensity": 0.5}]},
  {"name": "Look", "components": [{"type": "SceneRenderSettings", "fog": true, "fogColor": "#DDEEFF",
     "fogStartDistance": 60, "fogEndDistance": 180, "ambientIntensity": 0.3}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": "#7CC26B"}]},
  {"name": "Animal", "transform": {"position": [3, 0.5, 4], "rotation": [0, 30, 0], "scale": [1, 2, 1]},
   "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#F2C14E"}],
   "children": [{"name": "Hat", "transform": {"position": [0, 0.6, 0]},
                 "components": [{"type": "MeshRenderer", "mesh": 4}]}]},
  {"name": "Away", "active": false, "components": [{"type": "MeshRenderer", "mesh": "Box"}]}
]})";

}  // namespace

// Loads the scene afresh for every test into its own engine, so a test may switch objects off or
// change settings without affecting the next one.
class WorldDraw : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        auto scene = SceneLoader::ParseSceneDocument(kScene, "world.json");
        // A fatal failure in SetUp keeps the test body from running, so no test works on a scene
        // that did not parse.
        ASSERT_TRUE(scene) << scene.error;
        // Parsing only creates the objects; they join the active scene here, and ownership moves
        // to the engine.
        for (auto& root : scene->roots) engine.AddRoot(std::move(root));
    }
    // Takes a root's name, or a root's name followed by a path below it: "Animal/Hat" matches the
    // root Animal and then looks up "Hat" under it. It goes through the roots whether active or
    // not, so Away can be found and switched on. An unknown path gives null, which the callers do
    // not check.
    GameObject* Find(const std::string& path) {
        for (auto& root : engine.activeScene().roots()) {
            if (path == root->name) return root.get();
            // The added slash makes the whole name count: a root called "Ani" would not match
            // "Animal/Hat".
            if (path.rfind(root->name + "/", 0) == 0)
                if (Transform* t = root->transform()->Find(path.substr(root->name.size() + 1))) return t->gameObject();
        }
        return nullptr;
    }
    const DrawList& Build() { return engine.Get<RenderService>().Build(); }

    Engine engine;
};

// Projects points with the list's matrices and compares them with the camera's own viewport
// points, so the drawn picture and the camera's point conversions cannot drift apart unnoticed.
TEST_F(WorldDraw, TheCameraSetupMatchesTheMainCamera) {
    const DrawList& list = Build();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(list.hasCamera);
    EXPECT_EQ(list.camera.position, cam->transform()->position());
    EXPECT_EQ(list.camera.clearColor, *Color::FromHex("#336699"));

    // What the renderer computes from the list lands where the camera says.
    const glm::vec3 points[] = {{0, 0, 0}, {3, 0.5f, 4}, {-20, 5, 60}};
    for (glm::vec3 p : points) {
        // View comes first and projection second, read from right to left. Dividing by w then
        // gives coordinates from -1 to 1 for what is visible, and the checks below map them to the
        // viewport's 0 to 1: the centre, 0, becomes 0.5.
        glm::vec4 clip = list.camera.projection * list.camera.view * glm::vec4(p, 1.0f);
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        glm::vec3 viewport = cam->WorldToViewportPoint(p);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
    }
    // Depth runs from -1 on the near plane to 1 on the far plane.
    auto depthAt = [&](float distance) {
        // Walks straight ahead from the camera, so the distance travelled is the depth.
        glm::vec4 clip = list.camera.projection * list.camera.view * glm::vec4(cam->transform()->position() + cam->transform()->forward() * distance, 1.0f);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depthAt(cam->nearClipPlane), -1.0f, 1e-4f);
    // 300 is the farClipPlane in the scene data; the near plane is not set there, so it is read
    // from the camera.
    EXPECT_NEAR(depthAt(300.0f), 1.0f, 1e-4f);
}

TEST_F(WorldDraw, FogAndLightComeFromTheSceneSettingsAndTheLight) {
    const DrawList& list = Build();
    EXPECT_TRUE(list.camera.fog);
    EXPECT_EQ(list.camera.fogColor, *Color::FromHex("#DDEEFF"));
    EXPECT_EQ(list.camera.fogStart, 60.0f);
    EXPECT_EQ(list.camera.fogEnd, 180.0f);
    EXPECT_FLOAT_EQ(list.camera.ambient, 0.3f);
    // A light shines along its forward axis: turning +z by 90 degrees about x gives -y.
    EXPECT_LT(glm::length(list.camera.lightDirection - glm::vec3(0, -1, 0)), 1e-5f) << "the sun points straight down";
    // The list's colour already includes the intensity: a green of 1 times 0.5.
    EXPECT_FLOAT_EQ(list.camera.lightColor.g, 0.5f);

    // The fog switch that popups use; and without a Light the settings' light is used.
    RenderSettings::Current().fog = false;
    // With the only light off, the direction must come from the settings. Both changes are made
    // after the first build, so the second one has to read them anew.
    Find("Sun")->SetActive(false);
    const DrawList& again = Build();
    EXPECT_FALSE(again.camera.fog);
    EXPECT_EQ(again.camera.lightDirection, RenderSettings::Current().lightDirection);
}

// The list holds Ground, Animal and Hat in scene order, a parent before its child. The matrices
// are compared exactly, without a tolerance, since the list must carry the transform's own world
// matrix.
TEST_F(WorldDraw, EveryActiveMeshRendererIsDrawnWithItsWorldMatrix) {
    const DrawList& list = Build();
    ASSERT_EQ(list.meshes.size(), 3u) << "Away is inactive";
    EXPECT_EQ(list.meshes[0].mesh, PrimitiveMesh::Plane);
    EXPECT_EQ(list.meshes[1].mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(list.meshes[1].color, *Color::FromHex("#F2C14E"));
    EXPECT_EQ(list.meshes[2].mesh, PrimitiveMesh::Cone);
    EXPECT_EQ(list.meshes[2].model, Find("Animal/Hat")->transform()->localToWorldMatrix());
    EXPECT_EQ(list.meshes[1].model, Find("Animal")->transform()->localToWorldMatrix());

    Find("Animal")->SetActive(false);  // takes its child along
    // Here only the component is disabled while its object stays active. With Animal and Hat gone
    // as well, the box of Away is the one mesh left.
    Find("Ground")->GetComponent<MeshRenderer>()->SetEnabled(false);
    Find("Away")->SetActive(true);
    const DrawList& again = Build();
    ASSERT_EQ(again.meshes.size(), 1u);
    EXPECT_EQ(again.meshes[0].mesh, PrimitiveMesh::Box);

    // Without any camera the meshes are still listed, but there is no camera to draw them with.
    Find("Main Camera")->SetActive(false);
    EXPECT_FALSE(Build().hasCamera);
}

// Needs no fixture, because nothing is added to a scene: both documents are only parsed.
TEST(WorldSetupData, AMeshIsNamedAndAWrongNameFailsTheLoad) {
    Engine engine;
    LogCapture log;
    auto bad = SceneLoader::ParseSceneDocument(
        R"({"name": "Bad", "objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "Pyramid"}]}]})", "bad.json");
    EXPECT_FALSE(bad);
    // The error must name the component type and the field, so that whoever wrote the data can
    // find the wrong value.
    EXPECT_NE(bad.error.find("MeshRenderer.mesh"), std::string::npos) << bad.error;

    auto good = SceneLoader::ParseSceneDocument(
        R"({"name": "Good", "objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "Capsule"}]}]})", "good.json");
    ASSERT_TRUE(good);
    Json dumped = DumpTree(*good->roots[0]);
    // The dump writes the mesh by name, the same form the scene data uses, not as a number.
    EXPECT_NE(dumped.dump().find("\"Capsule\""), std::string::npos) << dumped.dump();
}
