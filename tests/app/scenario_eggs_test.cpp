// The egg end to end: the app binary, headless, buys an egg on a fresh data folder with gold
// earned by ground taps and quits (tests/fixtures/scripts/buy_egg.txt); a second run on the same
// folder moves the wall clock twelve hours forward and presses the hatch button
// (hatch_egg.txt). The dumps and object trees show the gold taken, the countdown, the new
// animal and the stand free again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (s.str().empty()) {
        ADD_FAILURE() << file << " is missing or empty";
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(s.str());
}

void RunScript(const testsupport::TempDirectory& dir, const char* script) {
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH
                                "' --headless --seed 1 --data-dir data --script '" IDLEPARK_TEST_FIXTURES "/scripts/" +
                                std::string(script) + "'";
    testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
    ASSERT_EQ(r.exitCode, 0) << script << ": " << r.err;
}

nlohmann::json Record(const nlohmann::json& dump, const char* key) {
    return dump.contains(key) ? nlohmann::json::parse(dump[key].get<std::string>()) : nlohmann::json();
}

// Whether the object at `path` is in the tree and active.
bool Active(const nlohmann::json& tree, const std::string& path) {
    for (const auto& e : tree)
        if (e["path"] == path) return e["active"].get<bool>();
    return false;
}

// The paths of the direct children of `parent`.
std::vector<std::string> Children(const nlohmann::json& tree, const std::string& parent) {
    std::vector<std::string> out;
    for (const auto& e : tree) {
        const std::string path = e["path"];
        if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos) out.push_back(path);
    }
    return out;
}


TEST(ScenarioEggs, AnEggBoughtWithEarnedGoldHatchesInTheNextRunTwelveHoursLater) {
    testsupport::TempDirectory dir;
    ASSERT_NO_FATAL_FAILURE(RunScript(dir, "buy_egg.txt"));
    const nlohmann::json before = ReadJson(dir / "before.json"), bought = ReadJson(dir / "state.json");
    const nlohmann::json userBefore = Record(before, "UserData"), userBought = Record(bought, "UserData");
    ASSERT_GE(userBefore.value("gold", 0), 10000) << "the taps earn an egg's price";
    // The price is taken; habitat 1's gauge may pay its income of 24 meanwhile.
    const int left = userBefore["gold"].get<int>() - 10000;
    EXPECT_GE(userBought["gold"].get<int>(), left);
    EXPECT_LE(userBought["gold"].get<int>(), left + 24);
    EXPECT_EQ(userBought["incubator"], 0);
    ASSERT_TRUE(bought.contains("EggTimer"));
    EXPECT_EQ(bought["EggTimer"].get<std::string>().substr(0, 16), "12/25/2026 22:00") << "bought at 10:00 local";
    const nlohmann::json boughtTree = ReadJson(dir / "tree.json");
    EXPECT_TRUE(Active(boughtTree, "World/EggStand/Egg_0"));
    EXPECT_TRUE(Active(boughtTree, "Canvas/Icons/EggStandIcon/Timer"));
    EXPECT_FALSE(Active(boughtTree, "Canvas/Icons/EggStandIcon/Button"));

    ASSERT_NO_FATAL_FAILURE(RunScript(dir, "hatch_egg.txt"));
    const nlohmann::json ready = ReadJson(dir / "ready.json");
    EXPECT_TRUE(Active(ready, "Canvas/Icons/EggStandIcon/Button")) << "the hatch button, at once";
    EXPECT_FALSE(Active(ready, "Canvas/Icons/EggStandIcon/Timer"));
    const nlohmann::json hatched = ReadJson(dir / "state.json");
    EXPECT_EQ(Record(hatched, "UserData")["incubator"], -1);
    const nlohmann::json tree = ReadJson(dir / "tree.json");
    EXPECT_TRUE(Children(tree, "World/EggStand").empty()) << "the egg is gone from the stand";
    EXPECT_TRUE(Active(tree, "Canvas/Icons/EggStandIcon/Button")) << "the stand sells eggs again";
    const size_t animals = Children(tree, "World/Animals").size();
    EXPECT_EQ(animals, Children(ready, "World/Animals").size() + 1) << "a new animal in the park";
    // The saved animal list holds every animal in the park, the hatched one of habitat 1 too.
    const nlohmann::json saved = Record(hatched, "CharacterData");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["mainInfo"].size(), animals);
    EXPECT_EQ(saved["mainInfo"].back()["idx"], 0);
}

}  // namespace
