// The window test (ctest label "window"): the app renders a fixture scene under Xvfb to a
// PNG, and the pixels are checked where each thing must be. Skipped where Xvfb is missing.
//
// The fixture, tests/fixtures/scenes/WindowTest.json: a camera at (0, 0, -10) looking along
// +z with a 60 degree vertical field of view, a sun, a green ground plane at y = -2, a red
// box and a blue sphere at (-1.5, 1.5, 0) and (1.5, 1.5, 0); a canvas with the label
// "idlepark" (400 x 80, 40 px below the top centre) and a picture (120 x 120, 40 px from the
// bottom-left corner) that this test writes as a solid magenta SVG; and a masked panel
// (RectMask2D, 120 x 100, its top-right corner 20 px from the right and 140 px from the top,
// so x 400..520 and rows 140..240) whose child, the same picture 200 x 60 at the panel's
// centre, sticks out 40 px on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb At(const platform::Image& image, glm::ivec2 p) {
    platform::Image::Pixel px = image.At(p.x, p.y);
    return {px.r, px.g, px.b};
}

// Where a world point of the fixture lands: column and row from the top-left.
glm::ivec2 Project(glm::vec3 world) {
    const glm::vec3 camera{0, 0, -10};
    const float tanHalf = std::tan(glm::radians(30.0f)), aspect = float(kWidth) / float(kHeight);
    glm::vec3 v = world - camera;
    float ndcX = v.x / (v.z * tanHalf * aspect), ndcY = v.y / (v.z * tanHalf);
    return {int((ndcX * 0.5f + 0.5f) * kWidth), int(kHeight - (ndcY * 0.5f + 0.5f) * kHeight)};
}

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Each context the platform can make: desktop OpenGL 3.3 core, and OpenGL ES 3.0 (the phones'
// API; Mesa offers it on the desktop too), so the shaders are checked in both dialects.
class Window : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Contexts, Window, ::testing::Values("core33", "es3"), [](const auto& info) { return std::string(info.param); });

// The app run on `scene` (under dir/assets) in a window of context `gl` for three frames, the
// last saved as dir/shot.png; `extra` goes on its command line.
testsupport::ChildProcessResult RunScene(const std::string& xvfbRun, const testsupport::TempDirectory& dir, const std::string& scene,
                                         const char* gl, std::vector<std::string> extra = {}) {
    testsupport::ChildProcessOptions options;
    options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}, {"IDLEPARK_GL", gl}};
    std::vector<std::string> argv = {xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH, "--assets", (dir / "assets").string(),
                                     "--data-dir", (dir / "data").string(), "--scene", scene, "--screenshot", (dir / "shot.png").string(),
                                     "--frames", "3"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testsupport::RunChildProcess(argv, options);
}

// dir/shot.png, which must be a whole window's frame.
void LoadShot(const testsupport::TempDirectory& dir, platform::Image& out) {
    std::string error;
    std::optional<platform::Image> image = platform::LoadPng((dir / "shot.png").string(), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    out = std::move(*image);
}

TEST_P(Window, RendersTheFixtureSceneToAScreenshot) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";

    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::filesystem::create_directories(dir / "assets" / "pictures");
    std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_FIXTURES) / "scenes" / "WindowTest.json",
                               dir.path() / "assets" / "scenes" / "WindowTest.json");
    std::ofstream(dir / "assets" / "pictures" / "window_test_square.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
        << R"(<rect x="0" y="0" width="64" height="64" fill="#FF00FF"/></svg>)";
    testsupport::ChildProcessResult run = RunScene(*xvfbRun, dir, "scenes/WindowTest", GetParam(), {"--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    bool es = std::string(GetParam()) == "es3";
    EXPECT_EQ(run.out.find("OpenGL ES") != std::string::npos, es) << "the context --stats names: " << run.out;

    platform::Image image;
    ASSERT_NO_FATAL_FAILURE(LoadShot(dir, image));

    const Rgb sky{0x87, 0xC7, 0xEB};
    EXPECT_TRUE(Near(At(image, {270, 200}), sky, 2)) << "expected the camera's background " << sky << ", got " << At(image, {270, 200});

    Rgb box = At(image, Project({-1.5f, 1.5f, 0}));
    EXPECT_TRUE(box.r > 150 && box.g < 50 && box.b < 50) << "expected the red box, got " << box;
    Rgb sphere = At(image, Project({1.5f, 1.5f, 0}));
    EXPECT_TRUE(sphere.b > 100 && sphere.r < 50 && sphere.g < 50) << "expected the blue sphere, got " << sphere;
    Rgb ground = At(image, Project({0, -2, -5}));
    EXPECT_TRUE(ground.g > 120 && ground.r < 100 && ground.b < 100) << "expected the green ground, got " << ground;

    Rgb picture = At(image, {100, kHeight - 100});
    EXPECT_TRUE(Near(picture, {255, 0, 255}, 8)) << "expected the magenta picture, got " << picture;
    Rgb beside = At(image, {200, kHeight - 100});
    EXPECT_FALSE(Near(beside, {255, 0, 255}, 60)) << "the picture reaches past its 120 px: " << beside;

    // The masked panel: the picture shows inside the mask and is cut at its left
    // and right edges, where the sky shows through (without clipping both would be magenta).
    Rgb masked = At(image, {460, 190});
    EXPECT_TRUE(Near(masked, {255, 0, 255}, 8)) << "expected the masked picture inside its mask, got " << masked;
    for (int x : {380, 530}) {
        Rgb cut = At(image, {x, 190});
        EXPECT_TRUE(Near(cut, sky, 2)) << "expected the background outside the mask at x " << x << ", got " << cut;
    }

    // The label: dark glyph pixels inside its rectangle (x 70..470, rows 40..120), none in the
    // sky just below it.
    int inside = 0, below = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgb c = At(image, {x, y});
            if (c.r > 60 || c.g > 60 || c.b > 60) continue;
            bool inRect = x >= 70 && x < 470 && y >= 40 && y < 120;
            (inRect ? inside : below) += 1;
        }
    }
    EXPECT_GT(inside, 500) << "the label drew too few dark pixels";
    EXPECT_EQ(below, 0) << "dark pixels outside the label's rectangle";
}

}  // namespace

// Fog: the same camera with a sharp magenta fog from 20 to 21 units. The red box and blue
// sphere near the camera (about 10 units) show their own colours; a box and a sphere at 40
// units are all fog; the ground plane, which reaches from 5 to past 25 units, is green near
// the camera and fog at its far end. Near and far meshes of both kinds (flat faces and round)
// and one that crosses the fog's start are checked, in both contexts.
TEST_P(Window, FogsWhatLiesPastItsStartOnly) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";

    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "FogTest.json") << R"({"name": "FogTest", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#87C7EB"}]},
      {"name": "Environment", "components": [{"type": "SceneRenderSettings", "fog": true, "fogColor": "#FF00FF",
                                             "fogStartDistance": 20, "fogEndDistance": 21}]},
      {"name": "Sun", "transform": {"rotation": [50, 0, 0]}, "components": [{"type": "Light"}]},
      {"name": "Ground", "transform": {"position": [0, -2, 0], "scale": [3, 1, 3]},
       "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": "#33CC33"}]},
      {"name": "Near Box", "transform": {"position": [-1.5, 1.5, 0], "scale": [1.2, 1.2, 1.2]},
       "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#FF0000"}]},
      {"name": "Near Sphere", "transform": {"position": [1.5, 1.5, 0], "scale": [1.2, 1.2, 1.2]},
       "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#0000FF"}]},
      {"name": "Far Box", "transform": {"position": [-6, 12, 30], "scale": [4, 4, 4]},
       "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#FF0000"}]},
      {"name": "Far Sphere", "transform": {"position": [6, 12, 30], "scale": [4, 4, 4]},
       "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#0000FF"}]}]})";
    testsupport::ChildProcessResult run = RunScene(*xvfbRun, dir, "scenes/FogTest", GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    platform::Image image;
    ASSERT_NO_FATAL_FAILURE(LoadShot(dir, image));

    const Rgb fog{255, 0, 255};
    Rgb box = At(image, Project({-1.5f, 1.5f, 0}));
    EXPECT_TRUE(box.r > 150 && box.g < 50 && box.b < 50) << "expected the near red box out of the fog, got " << box;
    Rgb sphere = At(image, Project({1.5f, 1.5f, 0}));
    EXPECT_TRUE(sphere.b > 100 && sphere.r < 50 && sphere.g < 50) << "expected the near blue sphere out of the fog, got " << sphere;
    for (glm::vec3 far : {glm::vec3{-6, 12, 30}, glm::vec3{6, 12, 30}}) {
        Rgb c = At(image, Project(far));
        EXPECT_TRUE(Near(c, fog, 2)) << "expected the fog colour over the mesh at z " << far.z << ", x " << far.x << ", got " << c;
    }
    Rgb nearGround = At(image, Project({0, -2, -5}));
    EXPECT_TRUE(nearGround.g > 120 && nearGround.r < 100 && nearGround.b < 100) << "expected the green ground near the camera, got " << nearGround;
    Rgb farGround = At(image, Project({0, -2, 13}));
    EXPECT_TRUE(Near(farGround, fog, 2)) << "expected the fog colour over the far ground, got " << farGround;
}

// The particle and rounded-quad programs are built at their first use, not with the renderer:
// a scene that draws both from its first frame gets them. One still yellow particle (2 units
// across, at (0, -0.5, 0)) and a plain orange 200 x 200 UI quad with corners of 60 px
// (40 px above the bottom centre: columns 170..370, rows 720..920), in both contexts.
TEST_P(Window, DrawsParticlesAndRoundedQuadsWithProgramsBuiltAtFirstUse) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";

    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "LateProgramsTest.json") << R"({"name": "LateProgramsTest", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#87C7EB"}]},
      {"name": "Spark", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "ParticleSystem", "duration": 10, "loop": false, "bursts": [{"time": 0, "count": 1}],
                       "startLifetime": 10, "startSpeed": 0, "startSize": 2, "startColor": "#FFFF00", "endColor": "#FFFF00",
                       "gravity": 0, "shape": "sphere", "radius": 0}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
       "children": [
         {"name": "Rounded", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                      "anchoredPosition": [0, 40], "sizeDelta": [200, 200]},
          "components": [{"type": "Image", "color": "#FF8000", "cornerRadius": 60}]}]}]})";
    testsupport::ChildProcessResult run = RunScene(*xvfbRun, dir, "scenes/LateProgramsTest", GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("does not build"), std::string::npos) << run.err;
    platform::Image image;
    ASSERT_NO_FATAL_FAILURE(LoadShot(dir, image));

    const Rgb sky{0x87, 0xC7, 0xEB}, yellow{255, 255, 0}, orange{255, 128, 0};
    Rgb spark = At(image, Project({0, -0.5f, 0}));
    EXPECT_TRUE(Near(spark, yellow, 2)) << "expected the yellow particle, got " << spark;
    for (glm::ivec2 p : {glm::ivec2{270, 820}, glm::ivec2{172, 820}, glm::ivec2{270, 722}}) {
        Rgb c = At(image, p);
        EXPECT_TRUE(Near(c, orange, 2)) << "expected the orange quad at " << p.x << ", " << p.y << ", got " << c;
    }
    for (glm::ivec2 corner : {glm::ivec2{172, 722}, glm::ivec2{367, 722}, glm::ivec2{172, 917}, glm::ivec2{367, 917}}) {
        Rgb c = At(image, corner);
        EXPECT_TRUE(Near(c, sky, 2)) << "expected the sky in the rounded-off corner at " << corner.x << ", " << corner.y << ", got " << c;
    }
}
