// Rewarded ads end to end, headless: the app binary loads the fixture scene with the ad
// manager and a button that asks for a rewarded ad (tests/fixtures/scenes/AdWindowTest.json);
// a script presses the button and then the overlay's close button, which exists headless
// without being drawn. The result the caller got is in the log.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(ScenarioAds, ARewardedAdWatchedOrSkippedThroughTheOverlay) {
    struct Case {
        const char* name;
        const char* ads;
        float watch;  // seconds between the opening and the press on the close button
        const char* result;
    };
    const Case cases[] = {
        {"watched to the reward", "load=0.1,watch=1,item=Jewel,amount=5", 1.3f, "ADManager: rewarded ad: Received Jewel 5"},
        {"closed before the reward", "load=0.1,watch=1", 0.5f, "ADManager: rewarded ad: Failed"},
        {"no ad to be had", "fill=0,load=0.1", -1, "ADManager: rewarded ad: Failed"},
    };
    for (const Case& c : cases) {
        testsupport::TempDirectory dir;
        std::filesystem::create_directories(dir / "assets" / "scenes");
        std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_FIXTURES) / "scenes" / "AdWindowTest.json",
                                   dir / "assets" / "scenes" / "AdWindowTest.json");
        std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_ASSETS) / "ADInfo.json", dir / "assets" / "ADInfo.json");
        {
            std::ofstream script(dir / "ad.txt");
            script << "wait 0.3\npress Canvas/WatchAd\n";
            if (c.watch >= 0) script << "wait " << 0.1 + c.watch << "\npress AdOverlay/Fullscreen/Close\nwait 0.5\n";
            else script << "wait 0.5\n";  // the request fails three frames after the failed load
        }
        testsupport::ChildProcessResult run = testsupport::RunChildProcess(
            {IDLEPARK_APP_PATH, "--headless", "--seed", "1", "--assets", (dir / "assets").string(), "--data-dir",
             (dir / "data").string(), "--scene", "scenes/AdWindowTest", "--ads", c.ads, "--script", (dir / "ad.txt").string()});
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.result), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.find("ADManager: rewarded ad:"), run.err.rfind("ADManager: rewarded ad:")) << c.name << ": one answer";
    }
}

TEST(ScenarioAds, ABadAdsOverrideStopsTheAppNamingTheKey) {
    testsupport::ChildProcessResult run = testsupport::RunChildProcess({IDLEPARK_APP_PATH, "--headless", "--ads", "fill=0.5,speed=2"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("unknown key \"speed\""), std::string::npos) << run.err;
}

}  // namespace
