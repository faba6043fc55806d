// The first playable end to end: the app binary, headless, on a fresh data folder, runs
// tests/fixtures/scripts/first_playable.txt (the title, three ground taps, the build popup
// opened and closed) and the state it dumps holds the coins of the three taps.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

TEST(ScenarioFirstPlayable, TitleGroundTapsAndTheBuildPopupLeaveThreeTapsOfCoins) {
    testsupport::TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    // The script dumps to state.json in the working directory: run it in the temp folder.
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH
                                "' --headless --seed 1 --data-dir data --script '" IDLEPARK_TEST_FIXTURES
                                "/scripts/first_playable.txt'";
    testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("ClosePopup : PopupBuild"), std::string::npos) << "the build popup was closed";

    std::ifstream in(dir / "state.json");
    ASSERT_TRUE(in) << "the script's dump";
    const nlohmann::json state = nlohmann::json::parse(in);
    ASSERT_TRUE(state.contains("UserData")) << state.dump();
    const nlohmann::json user = nlohmann::json::parse(state["UserData"].get<std::string>());
    EXPECT_EQ(user["gold"], 360) << "three taps of 120 coins (a new game); the last tap lands only once the popup has closed";
    EXPECT_EQ(user["heart"], 0);
    EXPECT_EQ(user["jewel"], 0);
    EXPECT_EQ(user["lastStage"], 0);
    EXPECT_EQ(user["incubator"], -1);
}
