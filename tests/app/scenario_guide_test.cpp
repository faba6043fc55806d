// The first-time guide in the app binary, headless, on a fresh data folder: the scripted new
// game of tests/fixtures/scripts/guide_tour.txt shows each step in turn, its hand on the step's
// target, and ends it by doing it; a second start after the first build shows no guide; a
// rewarded ad that cannot be had (--ads fill=0) says so; the guide's key goes out with an export
// and comes back with an import, and an import with a guide out of range is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// Parses with exceptions turned off, so a missing or malformed file comes back as a discarded
// value instead of throwing. Such a value is not an array, which lets a caller test is_array()
// before it looks for entries.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Returns the first entry with this path, or null when the tree has none. Paths can repeat, so the
// first match need not be the active one. The pointer leads into the caller's tree and is valid
// just as long as that tree lives.
const nlohmann::json* Entry(const nlohmann::json& tree, const std::string& path) {
    for (const auto& e : tree)
        if (e["path"] == path) return &e;
    return nullptr;
}

// Half the size added to the rect's x and y: x 100 with width 80 gives 140.
glm::vec2 Centre(const nlohmann::json& e) {
    const auto& r = e["rect"];
    return {r["x"].get<float>() + r["width"].get<float>() * 0.5f, r["y"].get<float>() + r["height"].get<float>() * 0.5f};
}

// GoogleTest builds a new fixture for each test, so tests share no saved game, while several runs
// inside one test use the same folder and see what the earlier ones saved.
class ScenarioGuide : public ::testing::Test {
protected:
    // The shell changes into the temp folder first, so the relative data folder and the files the
    // script dumps land there. With exec the app replaces the shell, and the exit code is the
    // app's own. The script path is put in single quotes, so it must not contain one; the extra
    // arguments are joined unquoted, so the shell would split one that holds a space.
    testsupport::ChildProcessResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
        std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH "' --headless --seed 1 --data-dir data";
        for (const std::string& a : extra) command += " " + a;
        command += " --script '" + script + "'";
        return testsupport::RunChildProcess({"/bin/sh", "-c", command});
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a child process reads it.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    testsupport::TempDirectory dir;
};

}  // namespace

TEST_F(ScenarioGuide, ANewGameShowsEachStepInTurnAndEndsItByDoingIt) {
    testsupport::ChildProcessResult r = Run(IDLEPARK_TEST_FIXTURES "/scripts/guide_tour.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct Step {
        const char* file;
        const char* line;
        const char* target;  // the widget the hand points at ("" for the ground)
    };
    const Step steps[] = {
        {"guide-1.json", "Tap the ground for coins", ""},
        {"guide-2.json", "You can build! Open Build", "Canvas/Main/Bottom/Build/Button"},
        {"guide-3.json", "Tap Upgrade to raise the first part", "Canvas/Popups/PopupBuild/List/Content/Stage1/Habit/Ground/GroundUpgrade"},
        {"guide-4.json", "Tap the heart for hearts", "Canvas/Icons/Icon/Button"},
        {"guide-5.json", "Spend hearts on your animals", "Canvas/Main/Upgrade/UpgradeButton"},
    };
    for (const Step& s : steps) {
        const nlohmann::json tree = ReadJson(dir / s.file);
        // Stops here when the dump is missing or unreadable, before Entry walks it.
        ASSERT_TRUE(tree.is_array()) << s.file;
        const nlohmann::json* pointer = Entry(tree, "Canvas/Guide/Pointer");
        const nlohmann::json* line = Entry(tree, "Canvas/Guide/Line/Text");
        ASSERT_TRUE(pointer && line) << s.file;
        EXPECT_TRUE((*pointer)["active"].get<bool>()) << s.file;
        EXPECT_TRUE(Entry(tree, "Canvas/Guide/Line")->at("active").get<bool>()) << s.file;
        EXPECT_EQ((*line)["text"], s.line) << s.file;
        // The ground has no widget to compare with, so for that step the checks end at the visible
        // hand and its text.
        if (!*s.target) continue;
        // The hand's point is the target's centre (an active one, where pooled icons share the path).
        const glm::vec2 at{(*pointer)["position"][0].get<float>(), (*pointer)["position"][1].get<float>()};
        bool found = false;
        // Looks through the whole tree rather than calling Entry, whose first match may be an
        // inactive icon on the same path. The 1.5 leaves room for rounding: with a centre at x 140
        // and equal y, a hand at 141 passes and one at 142 does not.
        for (const auto& e : tree)
            if (e["path"] == s.target && e["active"].get<bool>() && glm::distance(Centre(e), at) < 1.5f) found = true;
        EXPECT_TRUE(found) << s.file << ": the hand at (" << at.x << ", " << at.y << ") is not on " << s.target;
    }
    const nlohmann::json done = ReadJson(dir / "guide-done.json");
    EXPECT_FALSE(Entry(done, "Canvas/Guide/Pointer")->at("active").get<bool>());
    EXPECT_FALSE(Entry(done, "Canvas/Guide/Line")->at("active").get<bool>());
    const nlohmann::json state = ReadJson(dir / "state.json");
    EXPECT_EQ(state["Guide"], 5) << "finished: " << state.dump();
    // StageData is a string that itself holds JSON, so it needs a second parse.
    const nlohmann::json stages = nlohmann::json::parse(state["StageData"].get<std::string>());
    EXPECT_EQ(stages["mainInfo"][0]["glevel"], 2) << "the first part raised";
    EXPECT_EQ(stages["mainInfo"][0]["clevel"], 2) << "the animal level raised";
}

TEST_F(ScenarioGuide, ASecondStartAfterTheFirstBuildShowsNoGuide) {
    std::string first = "wait 0.3\npress Canvas/Title\nwait 1.2\n";
    // At a new game's 120 coins a tap, ten taps bring 1200, the same ten that pay for habitat 1's
    // second part in the habitats scenario.
    for (int i = 0; i < 10; ++i) first += "tap 270 560\nwait 0.15\n";
    first += "wait 0.3\npress Canvas/Main/Bottom/Build/Button\nwait 0.8\n"
             "press Canvas/Popups/PopupBuild/List/Content/Stage1/Habit/Ground/GroundUpgrade\nwait 2.6\n"
             "tree first.json\nquit\n";
    testsupport::ChildProcessResult r1 = Run(Write("first.txt", first));
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    // The tree is a temporary that lives to the end of the full expression; the bool is copied out
    // before it goes.
    EXPECT_TRUE(Entry(ReadJson(dir / "first.json"), "Canvas/Guide/Pointer")->at("active").get<bool>())
        << "the first session goes on to the heart";

    // Runs in the same folder as the first session, so the game starts from what that one saved.
    // The script neither taps the ground nor builds, which leaves the saved state as the reason
    // the guide stays hidden.
    testsupport::ChildProcessResult r2 = Run(Write("second.txt", "wait 0.3\npress Canvas/Title\nwait 1.5\ntree second.json\ndump state.json\nquit\n"));
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const nlohmann::json tree = ReadJson(dir / "second.json");
    EXPECT_FALSE(Entry(tree, "Canvas/Guide/Pointer")->at("active").get<bool>());
    EXPECT_FALSE(Entry(tree, "Canvas/Guide/Line")->at("active").get<bool>());
}

TEST_F(ScenarioGuide, ARewardedAdThatCannotBeHadSaysSo) {
    const std::string script = Write("ad.txt",
                                     "wait 0.3\npress Canvas/Title\nwait 1.0\npress Canvas/Main/Bottom/Shop/Button\nwait 0.8\n"
                                     "press Canvas/Popups/PopupShop/Common/Free\nwait 0.6\ntree ad.json\ndump state.json\nquit\n");
    testsupport::ChildProcessResult r = Run(script, {"--ads", "fill=0,load=0.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json tree = ReadJson(dir / "ad.json");
    EXPECT_TRUE(Entry(tree, "Canvas/Toast/Panel")->at("active").get<bool>());
    EXPECT_EQ(Entry(tree, "Canvas/Toast/Panel/Message")->at("text"), "No ad available right now");
    EXPECT_TRUE(Entry(tree, "Canvas/Popups/PopupShop/Common/Free")->at("active").get<bool>()) << "the free draw stays";
    // The data folder was fresh, so a missing key means the failed ad recorded no bonus.
    EXPECT_FALSE(ReadJson(dir / "state.json").contains("LastDailyBonus"));
}

TEST_F(ScenarioGuide, TheGuidesKeyGoesOutWithAnExportAndComesBackWithAnImport) {
    const fs::path data = dir / "data";
    // The store is opened here before the app has ever run, so the test makes the folder itself.
    fs::create_directories(data);
    {
        // The block ends the life of the opened store before the export starts in another process.
        engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(data / engine::SqlitePrefs::kFileName);
        ASSERT_TRUE(opened) << opened.error;
        opened.prefs->Set("Guide", 3);
    }
    const fs::path file = dir / "park.json";
    // Started without a shell, so nothing needs quoting, but the working directory is not the temp
    // folder and the paths have to be given in full.
    testsupport::ChildProcessResult exported =
        testsupport::RunChildProcess({IDLEPARK_APP_PATH, "--data-dir", data.string(), "--export", file.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    nlohmann::json doc = ReadJson(file);
    EXPECT_EQ(doc["values"]["Guide"]["int"], 3);

    // A second data folder that has held no guide value, so the 3 read back below must come from
    // the import.
    const fs::path other = dir / "other";
    testsupport::ChildProcessResult imported =
        testsupport::RunChildProcess({IDLEPARK_APP_PATH, "--data-dir", other.string(), "--import", file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    {
        engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(other / engine::SqlitePrefs::kFileName);
        ASSERT_TRUE(opened) << opened.error;
        // Checked before the dereference below; std::get<int> would then throw if the value had
        // come back as another type.
        ASSERT_TRUE(opened.prefs->Get("Guide"));
        EXPECT_EQ(std::get<int>(*opened.prefs->Get("Guide")), 3);
    }

    // One past the top of the range 0 to 5. The rest of the document is the export that was just
    // accepted, so this value alone causes the refusal.
    doc["values"]["Guide"]["int"] = 6;
    std::ofstream(dir / "bad.json") << doc.dump();
    testsupport::ChildProcessResult refused =
        testsupport::RunChildProcess({IDLEPARK_APP_PATH, "--data-dir", other.string(), "--import", (dir / "bad.json").string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("Guide is 6, outside 0 to 5"), std::string::npos) << refused.err;
}
