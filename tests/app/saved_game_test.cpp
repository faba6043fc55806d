// The saved game across runs of the app binary: a damaged store restored from a backup with
// the player told on the main screen, a new game when no backup is usable, and the whole
// state exported to a file and imported back, with imports that are refused changing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcessResult;

// The export test compares this text as a whole, and the restore test recognises the old state by
// its 5000 gold.
constexpr const char* kUser = R"({"lastStage":1,"buildLevel":2,"gold":5000,"heart":70,"jewel":3,"incubator":-1})";

// The tests prepare a store directly through SqlitePrefs, let the app run on it, and then look at
// the files it leaves. Every run is a separate process, so only the data folder carries state from
// one to the next. Play leaves its tree and dump in `dir`, where TreeText and ReadJson pick them
// up.
class SavedGame : public ::testing::Test {
protected:
    // The data folder is a parameter because the import test works with two of them. No --assets
    // is passed, so the app uses its default assets.
    ChildProcessResult Run(std::vector<std::string> args, const fs::path& data) {
        args.insert(args.begin(), {IDLEPARK_APP_PATH, "--data-dir", data.string()});
        return testsupport::RunChildProcess(args);
    }
    // A headless run of the main scene that writes the object tree and the store at its end.
    ChildProcessResult Play(const fs::path& data) {
        // The script, the tree and the dump keep the same names in each run, so what is read
        // afterwards belongs to the latest Play.
        std::ofstream(dir / "script.txt") << "wait 0.5\ntree " << (dir / "tree.json").string() << "\ndump "
                                          << (dir / "dump.json").string() << "\n";
        return Run({"--headless", "--seed", "1", "--script", (dir / "script.txt").string()}, data);
    }
    // The store is open only within this call, so the app never shares it with the test. A failed
    // ASSERT_TRUE leaves just this helper; the calling test goes on.
    void Store(const fs::path& data, const std::string& key, engine::PrefsValue value) {
        fs::create_directories(data);
        engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(data / engine::SqlitePrefs::kFileName);
        ASSERT_TRUE(opened) << opened.error;
        opened.prefs->Set(key, std::move(value));
    }
    // With exceptions off, a missing or malformed file gives a discarded JSON value instead of a
    // throw.
    static nlohmann::json ReadJson(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The text of the object at `path` in the last tree, and whether it is active.
    std::pair<std::string, bool> TreeText(const std::string& path) {
        // The first object with this path wins if several share it.
        for (const nlohmann::json& o : ReadJson(dir / "tree.json"))
            if (o["path"] == path) return {o.value("text", ""), o["active"].get<bool>()};
        // The failure has to be recorded here: the returned {"", false} looks like an inactive
        // object and would satisfy a check that a panel is hidden.
        ADD_FAILURE() << "no " << path << " in the tree";
        return {};
    }
    // The whole store as one text, for comparing two states. The JSON object sorts its keys, so
    // the order in which Keys lists them makes no difference.
    static std::string Dump(const fs::path& data) {
        engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(data / engine::SqlitePrefs::kFileName);
        nlohmann::json all = nlohmann::json::object();
        // The visit stores each value as the type it holds, so a number and a text with the same
        // digits give different dumps.
        for (const std::string& key : opened.prefs->Keys())
            std::visit([&](const auto& v) { all[key] = v; }, *opened.prefs->Get(key));
        return all.dump();
    }

    testsupport::TempDirectory dir;
    // Built from `dir`, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path data = dir / "data";
};

TEST_F(SavedGame, ADamagedStoreIsRestoredFromTheNewestGoodBackupAndThePlayerIsTold) {
    Store(data, "UserData", kUser);
    ChildProcessResult first = Play(data);  // a sound start: its state goes to the backups
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The tree lists inactive objects as well, so the panel is found here and its flag tells that
    // it is hidden.
    EXPECT_FALSE(TreeText("Canvas/Notice/Panel").second) << "nothing to tell";

    // The database file itself stays sound; only the JSON text inside it is broken. Noticing this
    // takes a look at the record, not just a successful open.
    Store(data, "UserData", "{\"gold\":");  // the record is cut short
    ChildProcessResult restored = Play(data);
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // Two parses are needed: the dump is JSON, and its UserData is a string that holds JSON again.
    const nlohmann::json user = nlohmann::json::parse(ReadJson(dir / "dump.json")["UserData"].get<std::string>());
    EXPECT_EQ(user["gold"], 5000);
    EXPECT_TRUE(TreeText("Canvas/Notice/Panel").second);
    EXPECT_NE(TreeText("Canvas/Notice/Panel/Message").first.find("restored from a backup"), std::string::npos);
    EXPECT_NE(restored.err.find("restored"), std::string::npos) << "the log names the backup: " << restored.err;
    int asides = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(data))
        asides += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_GE(asides, 1) << "the damaged store is kept";
}

TEST_F(SavedGame, WithNoBackupADamagedFileIsKeptAndANewGameStarts) {
    fs::create_directories(data);
    // Here the file as a whole is no database, unlike the cut record in the test above, and the
    // new folder has no backups to turn to.
    std::ofstream(data / engine::SqlitePrefs::kFileName) << "this was never a database, and it is long enough";
    ChildProcessResult r = Play(data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(ReadJson(dir / "dump.json").contains("UserData")) << "a new game";
    bool kept = false;
    for (const fs::directory_entry& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) {
            // The name alone would not prove much; the old text inside shows that the original
            // bytes were kept.
            std::ifstream in(e.path());
            kept = std::string(std::istreambuf_iterator<char>(in), {}).find("never a database") != std::string::npos;
        }
    EXPECT_TRUE(kept);
}

TEST_F(SavedGame, ExportThenImportGivesBackTheSameState) {
    Store(data, "UserData", kUser);
    // A number among the texts, so the round trip also covers a value of another type.
    Store(data, "SoundBG", 0);
    Store(data, "LastOrca", "12/17/2024 18:45:03");
    const fs::path file = dir / "park.json";
    ChildProcessResult exported = Run({"--export", file.string()}, data);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const nlohmann::json doc = ReadJson(file);
    EXPECT_EQ(doc["format"], "idlepark saved game");
    EXPECT_EQ(doc["version"], 1);
    // Each exported value is wrapped in an object whose key names its type, "text" here. The
    // record stays one string and must come back character for character.
    EXPECT_EQ(doc["values"]["UserData"]["text"], kUser);

    const fs::path other = dir / "other";
    // The target starts with a different balance, so equal dumps mean that its state was replaced,
    // and there is an old state for the backup to hold.
    Store(other, "UserData", R"({"gold":1})");
    ChildProcessResult imported = Run({"--import", file.string()}, other);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Dump(other), Dump(data));
    bool backedUp = false;
    for (const fs::directory_entry& e : fs::directory_iterator(other / "backups")) backedUp |= e.path().extension() == ".sqlite3";
    EXPECT_TRUE(backedUp) << "the state the import replaced is in the backups";
}

TEST_F(SavedGame, AnImportThatIsRefusedChangesNothingAndExitsWithTwo) {
    Store(data, "UserData", kUser);
    const fs::path file = dir / "park.json";
    // One good export is the base for all the cases. Each edits its own copy, so each file has a
    // single reason to be refused.
    ASSERT_EQ(Run({"--export", file.string()}, data).exitCode, 0);
    const nlohmann::json good = ReadJson(file);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    };
    // The edits go from one value inward to the whole document: a wrong field in a record, a
    // balance below zero, an unknown key, a version above the 1 that the export writes, and an
    // array in place of the object.
    const Case cases[] = {
        {"one bad record", [](nlohmann::json& d) { d["values"]["StageData"] = {{"text", R"({"mainInfo":[{"idx":0,"glevel":"x"}]})"}}; },
         "\"glevel\""},
        {"a negative balance", [](nlohmann::json& d) { d["values"]["UserData"] = {{"text", R"({"gold":-5})"}}; }, "UserData.gold is -5"},
        {"a key the game does not keep", [](nlohmann::json& d) { d["values"]["Cheat"] = {{"int", 1}}; }, "\"Cheat\" is not a key"},
        {"a newer format", [](nlohmann::json& d) { d["version"] = 2; }, "written by a newer version of the game"},
        {"not a saved game", [](nlohmann::json& d) { d = nlohmann::json::array(); }, "not a saved-game file"},
    };
    // Taken once and compared after each case, as all of them import into the same folder and a
    // change made by one would otherwise carry over to the next.
    const std::string before = Dump(data);
    for (const Case& c : cases) {
        nlohmann::json doc = good;
        c.edit(doc);
        std::ofstream(dir / "bad.json", std::ios::trunc) << doc.dump();
        ChildProcessResult r = Run({"--import", (dir / "bad.json").string()}, data);
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << c.what;
        EXPECT_EQ(Dump(data), before) << c.what;
    }
}

}  // namespace
