// A short monkey in every test run: a few minutes of game time at random, for several seeds,
// each with restarts on its own data folder; any broken invariant fails the run naming it.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

TEST(Monkey, ShortRandomPlayKeepsTheGameSound) {
    for (const char* seed : {"1", "2", "3"}) {
        testsupport::TempDirectory dir;
        testsupport::ChildProcessResult r = testsupport::RunChildProcess(
            {IDLEPARK_APP_PATH, "--headless", "--monkey", "180", "--time-scale", "20", "--seed", seed, "--data-dir",
             (dir / "data").string()});
        EXPECT_EQ(r.exitCode, 0) << "seed " << seed << ": " << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        EXPECT_NE(r.out.find("180 s of game time"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("restarts"), std::string::npos) << r.out;
    }
}
