// The cached layer of the world changes no pixel and leaves the window opaque:
// world_cache_frames draws a scripted run (walking meshes, a mesh that blinks and one that moves
// once, translucent meshes and particles, UI, a camera that pans, the light and clear colour
// changing, a resize) with the layer and without it in one window, and every pixel of every
// frame must agree and be opaque. Window test (ctest label "window"), under Xvfb, in each
// context the platform can make.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

class WorldCache : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Contexts, WorldCache, ::testing::Values("core33", "es3"), [](const auto& info) { return std::string(info.param); });

TEST_P(WorldCache, FramesFromTheLayerEqualTheReferenceInEveryPixel) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    testsupport::ChildProcessOptions options;
    options.setEnv = {{"IDLEPARK_GL", GetParam()}};
    testsupport::ChildProcessResult run =
        testsupport::RunChildProcess({*xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_WORLD_CACHE_FRAMES_PATH}, options);
    ASSERT_NE(run.exitCode, 2) << "no window or renderer: " << run.err;

    std::istringstream lines(run.out);
    const std::regex frameLine(R"(frame (\d+): (\d+) meshes, (\d+) cached, (\d+) pixels differ, (\d+) not opaque)");
    int frames = 0, fromLayer = 0, afterResize = -1;
    bool resized = false;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.rfind("resized to 480x800", 0) == 0) resized = true;
        if (!std::regex_match(line, m, frameLine)) continue;
        ++frames;
        EXPECT_EQ(m[4].str(), "0") << line;
        EXPECT_EQ(m[5].str(), "0") << "blending left the window translucent: " << line;
        if (std::stoi(m[3].str()) > 0) {
            ++fromLayer;
            if (resized && afterResize < 0) afterResize = std::stoi(m[1].str());
        }
    }
    EXPECT_EQ(frames, 120) << run.out << run.err;
    EXPECT_TRUE(resized) << "the window did not take the new size: " << run.out;
    // The layer was used through most of the still stretches, and again after the resize.
    EXPECT_GE(fromLayer, 80) << run.out;
    EXPECT_GT(afterResize, 0) << run.out;
    // Xvfb's visuals have alpha: the window takes it, so the layer is copied as plain memory.
    EXPECT_NE(run.out.find("alpha bits 8"), std::string::npos) << run.out;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("OpenGL ES") != std::string::npos, std::string(GetParam()) == "es3") << "the context: " << run.out;
}

}  // namespace
