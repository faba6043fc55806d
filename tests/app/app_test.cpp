// The app binary as a whole: command line, headless runs, exit statuses and the no-display
// message. Each run gets its own assets and data folders.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/DataDirectoryLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

using testsupport::ChildProcessOptions;
using testsupport::RunChildProcess;

// Every test gets a fresh TempDirectory with the scene Tiny in its assets folder, and Run starts
// the binary with both folders pointing inside it. The data folder is not made here, so a test
// that needs it to exist before the run creates it. Tests that pass their own --data-dir call
// RunChildProcess directly instead of Run.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders have to exist before WriteScene, because an ofstream creates no parent
        // folders and would fail here without a word.
        std::filesystem::create_directories(dir / "assets" / "scenes");
        // Four objects, counted by the first summary below: Park, its children Gate and Path, and
        // Sky. Path is inactive and still counts.
        WriteScene("Tiny", R"({"name": "Tiny", "objects": [
            {"name": "Park", "children": [{"name": "Gate"}, {"name": "Path", "active": false}]},
            {"name": "Sky"}]})");
    }
    // `name` has no extension; the app is then given the scene as "scenes/" plus that name. The
    // stream is a temporary, so the file is closed and complete when this returns, before a child
    // process reads it.
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(dir / "assets" / "scenes" / (name + ".json")) << json;
    }
    testsupport::ChildProcessResult Run(std::vector<std::string> args, ChildProcessOptions options = {}) {
        // The fixed arguments go in front of the caller's. `args` is taken by value, so the
        // caller's vector stays as it was.
        args.insert(args.begin(), {IDLEPARK_APP_PATH, "--data-dir", (dir / "data").string(), "--assets", (dir / "assets").string()});
        return RunChildProcess(args, options);
    }

    testsupport::TempDirectory dir;
};

TEST_F(AppTest, HelpNamesEveryOption) {
    testsupport::ChildProcessResult r = RunChildProcess({IDLEPARK_APP_PATH, "--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--data-dir", "--assets", "--seed", "--headless", "--seconds", "--screenshot", "--frames", "--time-scale"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(AppTest, HeadlessRunsTheGivenGameTimeAndSummarises) {
    struct Case {
        std::vector<std::string> args;
        const char* summary;
    };
    // The frame counts follow from 60 frames a second: 3 s, the length without --seconds, is 180
    // frames and 0.5 s is 30. --seconds counts game time, so at time scale 2 each frame covers
    // 2/60 s and 2 s take 60 frames. The last case checks only the frame count.
    const Case cases[] = {
        {{"--headless", "--scene", "scenes/Tiny"}, "scene Tiny: 4 objects, 4 components; 3.00 s of game time in 180 frames"},
        {{"--headless", "--scene", "scenes/Tiny", "--seconds", "0.5", "--seed", "7"}, "0.50 s of game time in 30 frames"},
        {{"--headless", "--scene", "scenes/Tiny", "--seconds", "2", "--time-scale", "2"}, "2.00 s of game time in 60 frames"},
        {{"--headless", "--scene", "scenes/Tiny", "--frames", "5"}, "in 5 frames"},
    };
    for (const Case& c : cases) {
        testsupport::ChildProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << "expected \"" << c.summary << "\" in: " << r.out;
    }
    // All the cases above ran on this one data folder, one after another.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite3")) << "the preference store lives in --data-dir";
}

TEST_F(AppTest, ASceneThatDoesNotLoadExitsWithOne) {
    // Broken is valid JSON with a component type the app does not know, while Missing has no file
    // at all. Both must end in the same message and status.
    WriteScene("Broken", R"({"name": "Broken", "objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]})");
    for (const char* scene : {"scenes/Missing", "scenes/Broken"}) {
        testsupport::ChildProcessResult r = Run({"--headless", "--scene", scene});
        EXPECT_EQ(r.exitCode, 1) << scene;
        EXPECT_NE(r.err.find(std::string("the scene ") + scene + " did not load"), std::string::npos) << r.err;
    }
}

TEST_F(AppTest, WithoutADisplayOneLineSuggestsHeadlessAndTheStatusIsThree) {
    ChildProcessOptions noDisplay;
    // SDL_VIDEODRIVER goes too: a value inherited from the test's environment, such as "dummy",
    // could let SDL open a window without any display.
    noDisplay.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    testsupport::ChildProcessResult r = Run({"--scene", "scenes/Tiny"}, noDisplay);
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    // Exactly one newline means that the message is a single line and that it is terminated.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, nothing from the libraries probing: " << r.err;
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Xvfb"), std::string::npos) << r.err;
}

TEST_F(AppTest, RejectsContradictoryOrBadOptions) {
    // The first element spells out its type because the type of the braced list is deduced from
    // it; the others convert to it. A time scale of 21 is refused here, while the monkey test runs
    // with 20. NaN needs its own cases since every ordered comparison with it is false, so a plain
    // "less than the minimum" check lets it through. 1e308 is finite, but at 60 frames a second it
    // makes 6e309 frames, more than a double can hold.
    for (std::vector<std::string> args : {std::vector<std::string>{"--headless", "--screenshot", (dir / "x.png").string()},
                                          {"--headless", "--seconds", "-1"},
                                          {"--frames", "0", "--headless"},
                                          {"--headless", "--time-scale", "0"},
                                          {"--headless", "--time-scale", "21"},
                                          {"--headless", "--time-scale", "nan"},
                                          {"--headless", "--seconds", "nan"},
                                          {"--headless", "--seconds", "inf"},
                                          {"--headless", "--seconds", "1e308"},
                                          {"--no-such-option"}}) {
        testsupport::ChildProcessResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "") << ": " << r.err;
    }
    // Run would put a valid --data-dir in front, so the whole command line is written out here.
    testsupport::ChildProcessResult emptyDataDir = RunChildProcess(
        {IDLEPARK_APP_PATH, "--headless", "--data-dir", "", "--assets", (dir / "assets").string(), "--scene", "scenes/Tiny"});
    EXPECT_EQ(emptyDataDir.exitCode, 2) << "an empty --data-dir is not the default folder: " << emptyDataDir.err;
    // The refused --screenshot run must stop before it writes its picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST_F(AppTest, AnUnusableDataFolderStopsTheRun) {
    // A regular file as the parent makes the folder impossible to create for any user. Taking away
    // permissions would not stop a test run as root.
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    testsupport::ChildProcessResult r =
        RunChildProcess({IDLEPARK_APP_PATH, "--headless", "--data-dir", (dir / "blocker" / "idlepark").string(), "--assets",
                         (dir / "assets").string(), "--scene", "scenes/Tiny"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("blocker"), std::string::npos) << r.err;
}

TEST_F(AppTest, WithoutADesignTableTheGameRefusesToStartNamingIt) {
    WriteScene("Specs", R"({"name": "Specs", "objects": [{"name": "SpecManager", "components": [{"type": "SpecManager"}]}]})");
    std::filesystem::create_directories(dir / "assets" / "LocalSpec");
    // Shop is the one table left out, so the error can only be about that one.
    for (const char* table : {"CharacterData", "GroundInfo"})
        std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_ASSETS) / "LocalSpec" / (std::string(table) + ".csv"),
                                   dir / "assets" / "LocalSpec" / (std::string(table) + ".csv"));
    testsupport::ChildProcessResult r = Run({"--headless", "--scene", "scenes/Specs", "--frames", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the design table LocalSpec/Shop is missing"), std::string::npos) << r.err;

    // With Shop added, the same command succeeds, which shows that the missing table was the sole
    // reason for the refusal.
    std::filesystem::copy_file(std::filesystem::path(IDLEPARK_TEST_ASSETS) / "LocalSpec" / "Shop.csv",
                               dir / "assets" / "LocalSpec" / "Shop.csv");
    EXPECT_EQ(Run({"--headless", "--scene", "scenes/Specs", "--frames", "1"}).exitCode, 0);
}

TEST_F(AppTest, ASecondCopyOnTheSameDataFolderIsRefused) {
    // The lock is taken before any run of the app, so the folder has to be made here.
    std::filesystem::create_directories(dir / "data");
    // The test process itself plays the first copy and holds the lock while the child tries to
    // start.
    engine::DataDirectoryLock::Result first = engine::DataDirectoryLock::Acquire(dir / "data");
    ASSERT_TRUE(first) << first.error;
    testsupport::ChildProcessResult refused = Run({"--headless", "--scene", "scenes/Tiny", "--frames", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("already running on the data folder"), std::string::npos) << refused.err;
    // The folder was new, so a store file could only come from the refused run.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.sqlite3")) << "the store is not even opened";

    // Assigning an empty result lets go of the lock held by `first`; without this the next run
    // would be refused as well.
    first = {};  // the first copy ends
    testsupport::ChildProcessResult next = Run({"--headless", "--scene", "scenes/Tiny", "--frames", "1"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

}  // namespace
