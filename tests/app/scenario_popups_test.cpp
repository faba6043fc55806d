// The three popups end to end: the app binary, headless, on a data folder prepared with a saved
// game, runs tests/fixtures/scripts/spin_wheel.txt (5 jewels spin the roulette; the dump holds
// the drawn slot's prize), premium_draw.txt (100 jewels buy a premium draw; the dump holds its
// copies), place_from_book.txt (ten copies place a lamb from the animal book) and send_away.txt
// (a fresh game's rabbit sent away for 500 hearts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

struct ScriptRun {
    nlohmann::json state, user, tree;
    // Holds standard output followed by standard error, so a search for a log line works whichever
    // stream it went to.
    std::string err;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the jewels vary. Gold and hearts start at 0, so what the dump holds of them was gained
// during the run.
std::string UserJson(int jewel) {
    return R"({"lastStage":0,"buildLevel":1,"gold":0,"heart":0,"jewel":)" + std::to_string(jewel) + R"(,"incubator":-1})";
}

// Runs `script` on a data folder holding `saved` (key -> stored text).
ScriptRun RunScript(const char* script, const std::map<std::string, std::string>& saved) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "data");
    // With nothing to save no store is written, and the app starts a new game on an empty data
    // folder.
    if (!saved.empty()) {
        // The store goes out of scope at the end of this block, before the app is started on the
        // same folder.
        engine::SqlitePrefs::OpenResult store = engine::SqlitePrefs::Open(dir / "data" / engine::SqlitePrefs::kFileName);
        EXPECT_TRUE(store) << store.error;
        if (!store) return {};
        for (const auto& [key, text] : saved) store.prefs->Set(key, text);
    }
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH
                                "' --headless --seed 3 --data-dir data --script '" IDLEPARK_TEST_FIXTURES "/scripts/" +
                                script + "'";
    testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ScriptRun run;
    run.err = r.out + r.err;
    const std::string dump = ReadFile(dir / "state.json"), tree = ReadFile(dir / "tree.json");
    // Returns early with the JSON members still null, because parsing an empty text would throw
    // and hide which script failed.
    if (dump.empty() || tree.empty()) {
        ADD_FAILURE() << script << " wrote no dump or tree";
        return run;
    }
    run.state = nlohmann::json::parse(dump);
    // The dump keeps each record as JSON text inside a string, so the record needs a second parse.
    if (run.state.contains("UserData")) run.user = nlohmann::json::parse(run.state["UserData"].get<std::string>());
    run.tree = nlohmann::json::parse(tree);
    return run;
}

// The pointer refers into `tree`: keep the ScriptRun alive while using it. An absent path gives
// nullptr, which the tests also use to show that an object is gone.
const nlohmann::json* Node(const nlohmann::json& tree, const std::string& path) {
    for (const auto& n : tree)
        if (n["path"] == path) return &n;
    return nullptr;
}

// Parses one record out of the dump's string values; a key that was never saved gives a null value
// instead of an exception.
nlohmann::json Saved(const ScriptRun& run, const char* key) {
    return run.state.contains(key) ? nlohmann::json::parse(run.state[key].get<std::string>()) : nlohmann::json();
}

}  // namespace

TEST(ScenarioPopups, FiveJewelsSpinTheWheelAndTheDumpHoldsThePrize) {
    // The saved 5 jewels are exactly what the spin costs, so any jewels in the dump afterwards are
    // the prize.
    const ScriptRun run = RunScript("spin_wheel.txt", {{"UserData", UserJson(5)}});
    std::smatch m;
    // The prize depends on the draw, so the test reads the slot from the app's log and checks the
    // dump against that slot instead of a fixed result.
    ASSERT_TRUE(std::regex_search(run.err, m, std::regex("spin result = (\\d)"))) << run.err;
    const int slot = std::stoi(m[1]);
    // Slot -> (currency in the dump, amount); the penguin pays no currency.
    const std::vector<std::pair<const char*, int>> prizes = {{"heart", 100}, {"jewel", 10}, {"heart", 50}, {"gold", 100000},
                                                            {"jewel", 1},    {"gold", 10000}, {"heart", 300}, {"", 0}};
    auto [currency, amount] = prizes[size_t(slot)];
    // Both currencies are checked for each slot, so a prize paid in the wrong one fails too. Slot
    // 1 must leave 10 jewels and 0 hearts; slot 3 pays gold and must leave both at 0.
    for (const char* c : {"heart", "jewel"})
        EXPECT_EQ(run.user[c].get<int>(), std::string(c) == currency ? amount : 0) << c << " after slot " << slot;
    // The park's animal earns a little gold meanwhile.
    const int gold = run.user["gold"], prize = std::string(currency) == "gold" ? amount : 0;
    // Gold gets a range because of the park's income: slot 5 accepts 10000 to 10999, and a slot
    // without gold accepts 0 to 999.
    EXPECT_GE(gold, prize);
    EXPECT_LT(gold, prize + 1000);
    const nlohmann::json* count = Node(run.tree, "Canvas/Popups/PopupItemReward/Count");
    ASSERT_NE(count, nullptr);
    // Slot 7 has amount 0 in the table because no currency is paid, yet the popup shows one
    // animal, hence x1. Slot 0 shows x100.
    EXPECT_EQ((*count)["text"], "x" + std::to_string(slot == 7 ? 1 : amount));
}

TEST(ScenarioPopups, AHundredJewelsBuyAPremiumDrawOfFiveToTwelveCopies) {
    const ScriptRun run = RunScript("premium_draw.txt", {{"UserData", UserJson(100)}});
    EXPECT_EQ(run.user["jewel"], 0);
    // The list is copied out of the temporary that Saved returns, so it stays valid after this
    // statement.
    const nlohmann::json upgrades = Saved(run, "UpgradeData")["mainInfo"];
    // The prepared game had no UpgradeData, so the single entry can only come from this draw.
    ASSERT_EQ(upgrades.size(), 1u);
    const int copies = upgrades[0]["cnt"];
    EXPECT_GE(copies, 5);
    EXPECT_LE(copies, 12);
    const nlohmann::json* count = Node(run.tree, "Canvas/Popups/PopupBoxGacha/Item/Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ((*count)["text"], "x" + std::to_string(copies));
    EXPECT_TRUE((*Node(run.tree, "Canvas/Popups/PopupBoxGacha/Close"))["active"].get<bool>());
}

TEST(ScenarioPopups, TenCopiesPlaceAnAnimalFromTheBook) {
    // No UserData is saved, so the game starts as a new one with its rabbit and only the ten
    // copies are added.
    const ScriptRun run = RunScript("place_from_book.txt", {{"UpgradeData", R"({"mainInfo":[{"rno":0,"chaIdx":1,"cnt":10}]})"}});
    EXPECT_EQ(Saved(run, "UpgradeData")["mainInfo"][0]["cnt"], 0);
    const nlohmann::json animals = Saved(run, "CharacterData")["mainInfo"];
    ASSERT_EQ(animals.size(), 2u);  // the new game's rabbit and the lamb
    EXPECT_EQ(animals[1]["idx"], 0);
    EXPECT_EQ(animals[1]["chaIdx"], 1);
    // The popup must be absent from the tree, which is stricter than being inactive.
    EXPECT_EQ(Node(run.tree, "Canvas/Popups/PopupAnimal"), nullptr);
}

TEST(ScenarioPopups, AnAnimalIsSentAwayForFiveHundredHearts) {
    const ScriptRun run = RunScript("send_away.txt", {});
    // The new game starts with no hearts, so the payment is the whole balance.
    EXPECT_EQ(run.user["heart"], 500);
    EXPECT_TRUE(Saved(run, "CharacterData")["mainInfo"].empty());
    const nlohmann::json* count = Node(run.tree, "Canvas/Popups/PopupAnimal/List/Content/Cell1/InPark/Count");
    ASSERT_NE(count, nullptr);
    // The book still lists the animal's cell after the last one has left, now with a count of
    // zero.
    EXPECT_EQ((*count)["text"], "x0");
}
