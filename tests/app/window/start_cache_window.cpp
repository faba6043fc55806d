// What a run keeps in the cache folder ($XDG_CACHE_HOME/idlepark) for the next one to start
// faster: the next run draws exactly the same frame from it, and a damaged cache costs
// nothing but the time to make it again. Window test (ctest label "window"), under Xvfb.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "platform/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

class StartCache : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        xvfbRun = testsupport::FindProgram("xvfb-run");
        if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
        fs::create_directories(dir / "assets" / "scenes");
        fs::create_directories(dir / "assets" / "pictures");
        fs::copy_file(fs::path(IDLEPARK_TEST_FIXTURES) / "scenes" / "WindowTest.json", dir / "assets" / "scenes" / "WindowTest.json");
        std::ofstream(dir / "assets" / "pictures" / "window_test_square.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
            << R"(<circle cx="32" cy="32" r="30" fill="#FF00FF"/></svg>)";
    }

    // The fixture scene's frame from a run with the cache folder under the test's folder.
    platform::Image Shot(const std::string& name) {
        const std::string shot = (dir / (name + ".png")).string();
        testsupport::ChildProcessOptions options;
        options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}, {"IDLEPARK_GL", GetParam()}, {"XDG_CACHE_HOME", (dir / "cache").string()}};
        testsupport::ChildProcessResult run = testsupport::RunChildProcess(
            {*xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH, "--assets", (dir / "assets").string(), "--data-dir",
             (dir / "data").string(), "--scene", "scenes/WindowTest", "--screenshot", shot, "--frames", "3"},
            options);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.out << run.err;
        std::string error;
        std::optional<platform::Image> image = platform::LoadPng(shot, error);
        EXPECT_TRUE(image) << name << ": " << error;
        return image.value_or(platform::Image{});
    }

    // Whether a run of the scene (no screenshot: writing a PNG needs SDL_image) loads SDL_image
    // after start, as the dynamic loader reports it; nullopt where the program links it (the
    // sanitizer builds), so that it is there from the start.
    std::optional<bool> LoadsSdlImage(const std::map<std::string, std::string>& env = {}) {
        testsupport::ChildProcessOptions options;
        options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}, {"IDLEPARK_GL", GetParam()}, {"XDG_CACHE_HOME", (dir / "cache").string()},
                          {"LD_DEBUG", "files"}};
        options.setEnv.insert(env.begin(), env.end());
        testsupport::ChildProcessResult run = testsupport::RunChildProcess(
            {*xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH, "--assets", (dir / "assets").string(), "--data-dir",
             (dir / "data").string(), "--scene", "scenes/WindowTest", "--frames", "3"},
            options);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(0, 2000);
        // A library loaded at start is "needed by" one; any loaded one is finished at exit.
        if (run.err.find("libSDL2_image-2.0.so.0 [0];  needed by") != std::string::npos) return std::nullopt;
        return run.err.find("calling fini: ") != std::string::npos && run.err.find("libSDL2_image") != std::string::npos;
    }

    std::vector<fs::path> Kept() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir / "cache", ec))
            if (e.is_regular_file()) files.push_back(e.path());
        return files;
    }

    std::optional<std::string> xvfbRun;
    testsupport::TempDirectory dir;
};

INSTANTIATE_TEST_SUITE_P(Contexts, StartCache, ::testing::Values("core33", "es3"), [](const auto& info) { return std::string(info.param); });

TEST_P(StartCache, TheNextRunDrawsTheSameFrameFromItAndADamagedOneIsMadeAgain) {
    const platform::Image first = Shot("first");
    const std::vector<fs::path> kept = Kept();
    EXPECT_FALSE(kept.empty()) << "the first run keeps nothing in " << (dir / "cache");

    const platform::Image cached = Shot("cached");
    EXPECT_EQ(cached.width, first.width);
    EXPECT_TRUE(cached.rgba == first.rgba) << "the frame drawn from the cache differs from the first";

    // Every kept file damaged in one of the ways a cache breaks: cut short, or overwritten.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i % 2 == 0) fs::resize_file(kept[i], fs::file_size(kept[i]) / 2);
        else std::ofstream(kept[i], std::ios::binary | std::ios::trunc) << "not what was kept";
    }
    const platform::Image damaged = Shot("damaged");
    EXPECT_TRUE(damaged.rgba == first.rgba) << "the frame drawn over a damaged cache differs from the first";
    const platform::Image remade = Shot("remade");
    EXPECT_TRUE(remade.rgba == first.rgba) << "the frame drawn from the remade cache differs from the first";
}

// A run whose pictures all come from the cache does not load SDL_image: the folder's stamp
// gives its version while the library it names and what the loader finds it by are the same.
// A stamp that no longer holds has the library loaded (and is written anew), and the frame
// stays the same throughout.
TEST_P(StartCache, PicturesFromTheCacheNeedNoSdlImageWhileItsStampHolds) {
    const platform::Image first = Shot("first");
    const fs::path stamp = dir / "cache" / "idlepark" / "pictures" / "rasteriser";
    ASSERT_TRUE(fs::exists(stamp));
    auto alter = [&](const std::string& from, const std::string& to) {
        std::stringstream read;
        read << std::ifstream(stamp).rdbuf();
        std::string text = read.str();
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, from.size(), to);
        std::ofstream(stamp, std::ios::trunc) << text;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::map<std::string, std::string> env;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"the stamp as written", [] {}, {}, false},
        {"another version of the library's file", [&] { alter("libSDL2_image-2.0.so.0 ", "libSDL2_image-2.0.so.0 1"); }, {}, true},
        {"the stamp written again", [] {}, {}, false},
        {"a library path the stamp was not written with", [] {}, {{"LD_LIBRARY_PATH", (dir / "lib").string()}}, true},
        {"a cut stamp", [&] { fs::resize_file(stamp, 10); }, {}, true},
        {"the stamp written again after it", [] {}, {}, false},
    };
    for (const Case& c : cases) {
        c.change();
        const std::optional<bool> loads = LoadsSdlImage(c.env);
        if (!loads) GTEST_SKIP() << "this build of the program links SDL_image";
        EXPECT_EQ(*loads, c.loads) << c.what;
    }
    EXPECT_TRUE(Shot("last").rgba == first.rgba) << "the frame differs after the stamp was remade";
}

}  // namespace
