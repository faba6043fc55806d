// The window test of a rewarded ad (ctest label "window"): under Xvfb the app loads a fixture
// scene with the ad manager and a button that asks for a rewarded ad; a script presses it,
// photographs the full-screen test ad, watches it to its reward, presses the ad's close button
// and photographs the scene again. Skipped where Xvfb is missing.
//
// The fixture, tests/fixtures/scenes/AdWindowTest.json: a sky-blue camera background, the
// ADManager, and the button "Canvas/WatchAd" (300 x 90, 60 px above the bottom centre). The
// ad server loads in 0.1 s and runs an ad for 1 s (--ads).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// Column and row from the top-left.
Rgb At(const platform::Image& image, int x, int y) {
    platform::Image::Pixel px = image.At(x, y);
    return {px.r, px.g, px.b};
}

bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(AdOverlayWindow, ARewardedAdIsShownWatchedAndClosedWithAPress) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";

    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_FIXTURES) / "scenes" / "AdWindowTest.json",
                               dir / "assets" / "scenes" / "AdWindowTest.json");
    std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_ASSETS) / "ADInfo.json", dir / "assets" / "ADInfo.json");
    const std::string during = (dir / "ad.png").string(), after = (dir / "after.png").string();
    std::ofstream(dir / "watch.txt") << "wait 0.3\n"
                                        "press Canvas/WatchAd\n"
                                        "wait 0.3\n"
                                        "screenshot " << during << "\n"
                                        "wait 1.2\n"
                                        "press AdOverlay/Fullscreen/Close\n"
                                        "wait 0.5\n"
                                        "screenshot " << after << "\n";

    testsupport::ChildProcessOptions options;
    options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}};
    testsupport::ChildProcessResult run = testsupport::RunChildProcess(
        {*xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH, "--assets", (dir / "assets").string(), "--data-dir",
         (dir / "data").string(), "--scene", "scenes/AdWindowTest", "--ads", "load=0.1,watch=1,item=Jewel,amount=5", "--script",
         (dir / "watch.txt").string()},
        options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("ADManager: rewarded ad: Received Jewel 5"), std::string::npos)
        << "watched to its reward and closed: " << run.err;

    std::string error;
    std::optional<platform::Image> ad = platform::LoadPng(during, error);
    ASSERT_TRUE(ad) << error;
    ASSERT_EQ(ad->width, kWidth);
    ASSERT_EQ(ad->height, kHeight);
    const Rgb shade{15, 18, 31}, card{250, 214, 56}, closeButton{255, 255, 255}, sky{0x87, 0xC7, 0xEB};
    EXPECT_TRUE(Near(At(*ad, 20, kHeight / 2), shade)) << "the dark panel covers the screen: " << At(*ad, 20, kHeight / 2);
    EXPECT_TRUE(Near(At(*ad, 20, kHeight - 20), shade)) << "over the button too: " << At(*ad, 20, kHeight - 20);
    EXPECT_TRUE(Near(At(*ad, kWidth / 2 - 150, kHeight / 2), card)) << "the card: " << At(*ad, kWidth / 2 - 150, kHeight / 2);
    // The close button: a white disc 84 px across, 20 px from the top-right corner.
    EXPECT_TRUE(Near(At(*ad, kWidth - 20 - 42 + 25, 20 + 42), closeButton)) << At(*ad, kWidth - 20 - 42 + 25, 20 + 42);

    std::optional<platform::Image> closed = platform::LoadPng(after, error);
    ASSERT_TRUE(closed) << error;
    EXPECT_TRUE(Near(At(*closed, 20, kHeight / 2), sky)) << "the ad is gone: " << At(*closed, 20, kHeight / 2);
    EXPECT_TRUE(Near(At(*closed, kWidth / 2 - 150, kHeight / 2), sky)) << At(*closed, kWidth / 2 - 150, kHeight / 2);
}

}  // namespace
