// The habitats end to end: the app binary, headless, on a fresh data folder, runs
// tests/fixtures/scripts/build_second_part.txt (ground taps, the build popup's first row, the
// part rising) and complete_habitat1.txt (four builds complete habitat 1; the popup then offers
// habitat 2 as the next build). The dumps hold the levels and exactly the gold the shipped
// table's prices leave, plus the payments of habitat 1's showcase gauge; two runs with one seed give the same dump and object tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "world/CellHabitat.h"

namespace {

constexpr int kTapCoins = 120;  // a new game's ground tap: 100 x 1 x 0.2 + 100

struct ScriptRun {
    nlohmann::json user, stages, tree;
    std::string dump, treeText;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScriptRun RunScript(const char* script, int seed = 1) {
    testsupport::TempDirectory dir;
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH "' --headless --seed " +
                                std::to_string(seed) + " --data-dir data --script '" IDLEPARK_TEST_FIXTURES "/scripts/" +
                                script + "'";
    testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ScriptRun run;
    run.dump = ReadFile(dir / "state.json");
    run.treeText = ReadFile(dir / "tree.json");
    if (run.dump.empty() || run.treeText.empty()) {
        ADD_FAILURE() << script << " wrote no dump or tree";
        return run;
    }
    const nlohmann::json state = nlohmann::json::parse(run.dump);
    run.user = nlohmann::json::parse(state["UserData"].get<std::string>());
    run.stages = nlohmann::json::parse(state["StageData"].get<std::string>())["mainInfo"];
    run.tree = nlohmann::json::parse(run.treeText);
    return run;
}

// A column of habitat 1's row in the shipped ground table.
int ShippedGroundValue(const std::string& column) {
    std::ifstream in(IDLEPARK_TEST_ASSETS "/LocalSpec/GroundInfo.csv");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    std::vector<std::string> names, values;
    for (auto [line, out] : {std::pair{&header, &names}, {&row, &values}}) {
        std::stringstream s(*line);
        for (std::string cell; std::getline(s, cell, ',');) out->push_back(cell);
    }
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (names[i] == column) return std::stoi(values[i]);
    ADD_FAILURE() << "no " << column << " column";
    return 0;
}

int ShippedGroundPrice() { return ShippedGroundValue("GUpgrade"); }

// Habitat 1's showcase gauge pays its income (animal level 1) every 5 s while the scripts
// run. Whether `extra` is what at most `payments` such payments make, each at one of the
// ground levels 1 to 5 the scripts pass through.
bool PaidByTheShowcaseGauge(int extra, int payments) {
    std::vector<int> incomes;
    const int cget = ShippedGroundValue("CGet"), gget = ShippedGroundValue("GGet");
    for (int glevel = 1; glevel <= 5; ++glevel) {
        const float base = std::nearbyint(float(cget) * 0.5f + float(cget));
        incomes.push_back(int(std::nearbyint((float(gget + glevel * 10) / 100.0f + 1.0f) * base)));
    }
    std::vector<bool> reach(size_t(std::max(extra, 0)) + 1, false);
    reach[0] = true;
    for (int k = 0; k < payments; ++k) {
        std::vector<bool> next = reach;
        for (size_t v = 0; v < reach.size(); ++v)
            if (reach[v])
                for (int income : incomes)
                    if (v + size_t(income) < reach.size()) next[v + size_t(income)] = true;
        reach = next;
    }
    return extra >= 0 && reach[size_t(extra)];
}

bool ActiveAt(const nlohmann::json& tree, const std::string& path) {
    for (const nlohmann::json& e : tree)
        if (e["path"] == path) return e["active"];
    ADD_FAILURE() << "no object " << path << " in the tree";
    return false;
}

}  // namespace

TEST(ScenarioHabitats, TenTapsPayForTheSecondPartOfHabitatOne) {
    const ScriptRun run = RunScript("build_second_part.txt");
    const int price = CellHabitat::GroundLevelPrice(ShippedGroundPrice(), 1);
    const int gauge = run.user["gold"].get<int>() - (10 * kTapCoins - price);
    EXPECT_TRUE(PaidByTheShowcaseGauge(gauge, 1)) << gauge << " gold beyond the taps and the price";
    EXPECT_EQ(run.stages[0]["glevel"], 2);
    EXPECT_EQ(run.stages[0]["clevel"], 1);
    EXPECT_EQ(run.stages[1]["glevel"], 0);
    EXPECT_EQ(run.user["buildLevel"], 2);
    EXPECT_EQ(run.user["lastStage"], 0);
    EXPECT_TRUE(ActiveAt(run.tree, "Park/Habitats/Stage1/Build/Part2")) << "the part stands";
    EXPECT_FALSE(ActiveAt(run.tree, "Park/Habitats/Stage1/Build/Part3"));
}

TEST(ScenarioHabitats, CompletingHabitatOneOffersHabitatTwoAsTheNextBuild) {
    const ScriptRun run = RunScript("complete_habitat1.txt");
    const int base = ShippedGroundPrice();
    int spent = 0;
    for (int level = 1; level <= 4; ++level) spent += CellHabitat::GroundLevelPrice(base, level);
    const int gauge = run.user["gold"].get<int>() - (42 * kTapCoins - spent);
    EXPECT_TRUE(PaidByTheShowcaseGauge(gauge, 5)) << gauge << " gold beyond the taps and the prices";
    EXPECT_EQ(run.stages[0]["glevel"], 5);
    EXPECT_EQ(run.user["lastStage"], 1);
    const std::string rows = "Canvas/Popups/PopupBuild/List/Content/";
    EXPECT_TRUE(ActiveAt(run.tree, rows + "Stage1/Habit"));
    EXPECT_TRUE(ActiveAt(run.tree, rows + "Stage2/Next"));
    EXPECT_FALSE(ActiveAt(run.tree, rows + "Stage2/Locked"));
    EXPECT_TRUE(ActiveAt(run.tree, rows + "Stage3/Locked"));
    EXPECT_TRUE(ActiveAt(run.tree, "Park/Habitats/Stage1/Build/Part5"));
    EXPECT_FALSE(ActiveAt(run.tree, "Park/Habitats/Stage2/Locked")) << "habitat 2 no longer reads as locked";
    EXPECT_TRUE(ActiveAt(run.tree, "Park/Habitats/Stage2/Site"));
}

TEST(ScenarioHabitats, TheSameSeedAndScriptGiveTheSameDumpAndTree) {
    const ScriptRun a = RunScript("build_second_part.txt", 7);
    const ScriptRun b = RunScript("build_second_part.txt", 7);
    EXPECT_FALSE(a.dump.empty());
    EXPECT_EQ(a.dump, b.dump);
    EXPECT_TRUE(a.treeText == b.treeText) << "the object trees differ";
}
