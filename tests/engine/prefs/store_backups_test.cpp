// Backups of the preference store: what is kept, and opening a damaged store with a restore
// from the newest backup that opens and passes the caller's check.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/StoreBackups.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The check the game would make, reduced to one rule: "record" must not read "bad".
std::vector<std::string> RecordIsGood(const PrefsBackend& prefs) {
    std::optional<PrefsValue> v = prefs.Get("record");
    if (v && std::get<std::string>(*v) == "bad") return {"record: bad"};
    return {};
}

class StoreBackupsTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::SetSource(clock); }
    void TearDown() override { Clock::SetSource(nullptr); }

    // Opens the store, sets "record", writes a backup at the clock's time, closes it.
    void BackUp(const std::string& record) {
        SqlitePrefs::OpenResult opened = SqlitePrefs::Open(store);
        ASSERT_TRUE(opened) << opened.error;
        opened.prefs->Set("record", record);
        std::string error;
        ASSERT_TRUE(StoreBackups::Write(*opened.prefs, error)) << error;
    }
    void SetRecord(const std::string& record) {
        SqlitePrefs::OpenResult opened = SqlitePrefs::Open(store);
        opened.prefs->Set("record", record);
    }
    static std::string Record(const PrefsBackend& prefs) {
        std::optional<PrefsValue> v = prefs.Get("record");
        return v ? std::get<std::string>(*v) : "";
    }

    testsupport::TempDirectory dir;
    fs::path store = dir / SqlitePrefs::kFileName;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(*DateTime::FromParts(2026, 12, 20, 9, 0, 0));
};

TEST_F(StoreBackupsTest, KeepsTheLastSessionsAndOneADayForAWeek) {
    // Three sessions a day for ten days.
    for (int day = 0; day < 10; ++day) {
        for (int session = 0; session < 3; ++session) {
            clock->SetUtc(DateTime::FromParts(2026, 12, 1, 9, 0, 0)->AddDays(day).AddSeconds(3600.0 * session));
            BackUp(std::to_string(day * 3 + session));
        }
    }
    int sessions = 0, dailies = 0;
    for (const fs::path& p : StoreBackups::List(store)) {
        const std::string name = p.filename().string();
        (name.rfind("session-", 0) == 0 ? sessions : dailies)++;
    }
    EXPECT_EQ(sessions, StoreBackups::kSessions);
    EXPECT_EQ(dailies, StoreBackups::kDays);
    const std::vector<fs::path> newestFirst = StoreBackups::List(store);
    EXPECT_EQ(newestFirst.front().filename(), "session-20261210T110000Z.sqlite3");
    EXPECT_EQ(newestFirst.back().filename(), "daily-20261204T090000Z.sqlite3") << "the first of each of the last seven days";
    for (const fs::directory_entry& e : fs::directory_iterator(StoreBackups::FolderOf(store)))
        EXPECT_NE(e.path().extension(), ".partial") << e.path();
}

TEST_F(StoreBackupsTest, ADamagedStoreIsRestoredFromTheNewestBackupThatPassesTheCheck) {
    BackUp("good, older");
    clock->SetUtc(*DateTime::FromParts(2026, 12, 20, 10, 0, 0));
    BackUp("good, newer");
    clock->SetUtc(*DateTime::FromParts(2026, 12, 20, 11, 0, 0));
    BackUp("bad");  // a backup of a store the check refuses is passed over
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a value the check refuses", [&] { SetRecord("bad"); }},
        {"a file that is not a database", [&] { std::ofstream(store, std::ios::trunc) << "not a database at all, not even close"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        LogCapture log;
        StoreBackups::OpenResult opened = StoreBackups::Open(store, RecordIsGood);
        ASSERT_TRUE(opened) << opened.error;
        EXPECT_TRUE(opened.damaged());
        EXPECT_EQ(Record(*opened.prefs), "good, newer");
        EXPECT_EQ(opened.restoredFrom.filename(), "session-20261220T100000Z.sqlite3");
        EXPECT_TRUE(fs::exists(opened.movedAside)) << "the damaged store is kept";
        EXPECT_EQ(log.CountContaining(LogLevel::Error, "restored"), 1);
        EXPECT_TRUE(log.Contains(opened.restoredFrom.string())) << "the log names the backup used";
        opened.prefs.reset();
        StoreBackups::OpenResult again = StoreBackups::Open(store, RecordIsGood);
        EXPECT_FALSE(again.damaged()) << "the restored store stays";
        EXPECT_EQ(Record(*again.prefs), "good, newer");
    }
}

TEST_F(StoreBackupsTest, WithoutAUsableBackupTheDamagedFileIsKeptAndANewGameStarts) {
    std::ofstream(store, std::ios::trunc) << "not a database at all, not even close";
    StoreBackups::OpenResult opened = StoreBackups::Open(store, RecordIsGood);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_TRUE(opened.restoredFrom.empty());
    EXPECT_TRUE(fs::exists(opened.movedAside));
    EXPECT_TRUE(opened.prefs->Keys().empty()) << "a new game";

    // A store with one value the check refuses and no backup stays as it is: its reader keeps
    // the value aside and the rest of the game goes on.
    opened.prefs->Set("other", 5);
    opened.prefs->Set("record", "bad");
    opened.prefs.reset();
    StoreBackups::OpenResult kept = StoreBackups::Open(store, RecordIsGood);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.faults, std::vector<std::string>{"record: bad"});
    EXPECT_TRUE(kept.restoredFrom.empty());
    EXPECT_EQ(std::get<int>(*kept.prefs->Get("other")), 5);
}

}  // namespace
}  // namespace engine
