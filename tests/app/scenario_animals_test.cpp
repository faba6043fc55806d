// The animals end to end: the app binary, headless, on a fresh data folder with a fixed seed.
// One run finds the animal's heart icon in the object tree; a second run of the same steps
// taps it there and its dump holds the hearts paid. Another run waits for habitat 1's showcase
// gauge and finds its gold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `script` (a file path) in `dir` with seed 5; false when the app failed.
bool RunScript(const testsupport::TempDirectory& dir, const std::string& script) {
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH
                                "' --headless --seed 5 --data-dir data --script '" + script + "'";
    testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0;
}

// The screen centres of the active tap buttons of the icons in a tree.
std::vector<std::pair<double, double>> ActiveIconButtons(const nlohmann::json& tree) {
    std::vector<std::pair<double, double>> out;
    for (const nlohmann::json& e : tree) {
        if (e["path"] != "Canvas/Icons/Icon/Button" || !e["active"].get<bool>() || !e.contains("rect")) continue;
        const nlohmann::json& r = e["rect"];
        out.emplace_back(r["x"].get<double>() + r["width"].get<double>() / 2, r["y"].get<double>() + r["height"].get<double>() / 2);
    }
    return out;
}

nlohmann::json User(const std::filesystem::path& dump) {
    const nlohmann::json state = nlohmann::json::parse(Read(dump));
    return nlohmann::json::parse(state["UserData"].get<std::string>());
}

}  // namespace

TEST(ScenarioAnimals, TheAnimalsHeartIconFoundInTheTreeAndTappedPaysItsHearts) {
    testsupport::TempDirectory dir;
    ASSERT_TRUE(RunScript(dir, IDLEPARK_TEST_FIXTURES "/scripts/find_heart_icon.txt"));
    const auto buttons = ActiveIconButtons(nlohmann::json::parse(Read(dir / "tree.json")));
    ASSERT_EQ(buttons.size(), 1u) << "one animal, one heart icon";
    const auto [x, y] = buttons[0];

    // The same steps from the same seed reach the same frame with the icon in the same place.
    testsupport::TempDirectory again;
    std::ofstream(again / "tap.txt") << "wait 0.3\npress Canvas/Title\nwait 1.0\ntap " << int(x) << " " << int(y)
                                     << "\nwait 0.6\ndump state.json\ntree tree.json\nquit\n";
    ASSERT_TRUE(RunScript(again, (again / "tap.txt").string()));
    const nlohmann::json user = User(again / "state.json");
    // 100 x 1 x 0.1 + 100: the rabbit's price and habitat 1's animal level.
    EXPECT_EQ(user["heart"], 110) << user.dump();
    EXPECT_EQ(user["gold"], 0) << "a tap on an icon is no ground tap";
    EXPECT_TRUE(ActiveIconButtons(nlohmann::json::parse(Read(again / "tree.json"))).empty())
        << "the icon went back to the pool half a second after the tap";
}

TEST(ScenarioAnimals, HabitatOnesShowcaseGaugePaysItsIncomeAfterFiveSeconds) {
    testsupport::TempDirectory dir;
    ASSERT_TRUE(RunScript(dir, IDLEPARK_TEST_FIXTURES "/scripts/showcase_gauge.txt"));
    const nlohmann::json user = User(dir / "state.json");
    // Habitat 1 at ground and animal level 1: (15 x 0.5 + 15, rounded to 22) x 1.1.
    EXPECT_EQ(user["gold"], 24) << user.dump();
    EXPECT_EQ(user["heart"], 0);
}
