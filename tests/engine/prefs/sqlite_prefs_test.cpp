// The SQLite store's bad situations: a damaged file, a folder that cannot be written,
// and writes that fail after the store is open.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Puts the SQLite store into bad situations and checks what it returns, logs and leaves on disk.
// Each test works in its own temporary folder under a fixed clock, which makes the names of
// moved-aside files predictable. Damage tests write raw bytes where the store's file belongs and
// then open it, while write-failure tests switch failures on in an open store. Stores are closed
// by destroying them, and a later open shows what really reached the file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller opens it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "idlepark-sqlite-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / SqlitePrefs::kFileName;
        // This moment yields the suffix 20261223T101500Z that the damage tests expect.
        Clock::SetSource(std::make_shared<FakeClock>(*DateTime::FromParts(2026, 12, 23, 10, 15, 0)));
    }
    void TearDown() override {
        Clock::SetSource(nullptr);
        std::error_code ec;
        // One test leaves folders without write permission, and their contents could not be
        // deleted until it is given back. The error_code overloads keep cleanup from throwing.
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<SqlitePrefs> OpenOk() {
        SqlitePrefs::OpenResult r = SqlitePrefs::Open(file_);
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(r) << r.error;
        EXPECT_TRUE(r.movedAside.empty()) << "unexpected recovery: " << r.movedAside;
        return std::move(r.prefs);
    }

    fs::path dir_;
    fs::path file_;
};

// A file with a valid header but garbage in its pages (a table spanning several pages
// whose second page is overwritten).
std::string DamagedDatabase(const fs::path& scratch) {
    {
        SqlitePrefs::OpenResult r = SqlitePrefs::Open(scratch);
        // 200 values of 100 bytes come to 20,000 bytes, enough to spread the table over several
        // 4096-byte pages.
        for (int i = 0; i < 200; ++i) r.prefs->Set("key" + std::to_string(i), std::string(100, 'v'));
    }
    // The block above has closed the store, so the file is complete when it is read.
    std::string bytes = ReadFile(scratch);
    EXPECT_GT(bytes.size(), 3 * 4096u);
    // Bytes 4096 to 8191 are overwritten. The first page with the SQLite header stays whole, so
    // the file still looks like a database at first sight.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = char(i * 7);
    fs::remove(scratch);
    return bytes;
}

TEST_F(SqlitePrefsTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string main;
        std::string wal;  // empty: no -wal file
    };
    const Case cases[] = {
        {"text", "this is not a database, just some text\n", ""},
        {"text with wal", std::string(5000, '\x5a'), "leftover journal bytes"},
        {"damaged pages", DamagedDatabase(dir_ / "scratch.sqlite3"), ""},
    };
    const fs::path expectedAside = dir_ / "prefs.sqlite3.corrupt-20261223T101500Z";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file_, c.main);
        if (!c.wal.empty()) WriteFile(fs::path(file_.string() + "-wal"), c.wal);

        LogCapture log;
        SqlitePrefs::OpenResult r = SqlitePrefs::Open(file_);
        ASSERT_TRUE(r) << r.error;
        // The name is the original one plus ".corrupt-" and the fixed clock's time.
        EXPECT_EQ(r.movedAside, expectedAside);
        EXPECT_EQ(ReadFile(expectedAside), c.main) << "the damaged file is kept as it was";
        if (!c.wal.empty()) {
            // The journal moves along with its database and keeps the "-wal" ending after the new
            // name.
            EXPECT_EQ(ReadFile(expectedAside.string() + "-wal"), c.wal);
        }
        // The new path begins with the old one, so a separate message about it would raise this
        // count to 2. Both counts being 1 means that a single error names both paths.
        EXPECT_EQ(log.CountContaining(LogLevel::Error, file_.string()), 1);
        EXPECT_EQ(log.CountContaining(LogLevel::Error, expectedAside.string()), 1);

        EXPECT_TRUE(r.prefs->Keys().empty());
        r.prefs->Set("fresh", 1);
        // Closes the new store, so the next line proves that the value was written to the file.
        r.prefs.reset();
        EXPECT_EQ(OpenOk()->Get("fresh"), PrefsValue(1));

        // If this file stayed, the next case would get a name ending in "-2". Removing a "-wal"
        // file that does not exist is not an error.
        fs::remove(expectedAside);
        fs::remove(expectedAside.string() + "-wal");
        fs::remove(file_);
    }
}

TEST_F(SqlitePrefsTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    // The clock stands still, so the plain name is already taken when the store has to move its
    // file aside.
    WriteFile(dir_ / "prefs.sqlite3.corrupt-20261223T101500Z", "first");
    WriteFile(file_, "second damaged file");
    SqlitePrefs::OpenResult r = SqlitePrefs::Open(file_);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.movedAside, dir_ / "prefs.sqlite3.corrupt-20261223T101500Z-2");
    // The earlier damaged file must not be overwritten.
    EXPECT_EQ(ReadFile(dir_ / "prefs.sqlite3.corrupt-20261223T101500Z"), "first");
}

// The store cannot live in a folder that takes no new files. chmod does not stop root
// (CI runs tests as root), so that case runs only where it takes effect; a path below a
// regular file cannot be written by anyone.
TEST_F(SqlitePrefsTest, UnwritableFolderFailsTheOpenWithAnErrorNamingTheFile) {
    WriteFile(dir_ / "plain-file", "x");
    const fs::path readOnlyDir = dir_ / "read-only";
    const fs::path readOnlyDirWithStore = dir_ / "read-only-with-store";
    const fs::path readOnlyFile = dir_ / "read-only-file" / "prefs.sqlite3";
    // These stores are created while their folders are still writable; the permissions are taken
    // away afterwards.
    for (const fs::path& store : {readOnlyDirWithStore / "prefs.sqlite3", readOnlyFile}) {
        fs::create_directory(store.parent_path());
        // The temporary result is destroyed at the end of the statement, which closes the store.
        SqlitePrefs::Open(store).prefs->Set("a", 1);
    }
    fs::create_directory(readOnlyDir);
    fs::permissions(readOnlyDir, fs::perms(0555));
    fs::permissions(readOnlyDirWithStore, fs::perms(0555));
    fs::permissions(readOnlyFile, fs::perms(0444));
    // Asks the system instead of checking for root: access reports the folder as writable when
    // chmod has no effect on this user.
    const bool chmodStopsWrites = ::access(readOnlyDir.c_str(), W_OK) != 0;

    struct Case {
        const char* name;
        fs::path file;
        bool applies;
    };
    const Case cases[] = {
        {"parent is a regular file", dir_ / "plain-file" / "prefs.sqlite3", true},
        {"read-only folder", readOnlyDir / "prefs.sqlite3", chmodStopsWrites},
        {"read-only folder holding a store", readOnlyDirWithStore / "prefs.sqlite3", chmodStopsWrites},
        {"read-only file", readOnlyFile, chmodStopsWrites},
    };
    for (const Case& c : cases) {
        if (!c.applies) continue;
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count below to this one open.
        LogCapture log;
        SqlitePrefs::OpenResult r = SqlitePrefs::Open(c.file);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.file.string()), std::string::npos) << r.error;
        EXPECT_EQ(log.CountContaining(LogLevel::Error, c.file.string()), 1);
        // A file that cannot be written is not a damaged one, so it must stay where it is.
        EXPECT_TRUE(r.movedAside.empty());
    }
}

TEST_F(SqlitePrefsTest, FailedWriteKeepsTheValueAndTheNextGoodWriteCarriesIt) {
    auto prefs = OpenOk();
    prefs->Set("kept", std::string("before"));
    prefs->Set("doomed", 5);

    prefs->SetWritesFailForTesting(true);
    LogCapture log;
    prefs->Set("UserData", std::string(R"({"gold":120})"));
    prefs->Set("kept", std::string("changed"));
    prefs->Delete("doomed");
    // One error for each of the three failed changes, the delete included.
    EXPECT_EQ(log.CountContaining(LogLevel::Error, file_.string()), 3);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "\"UserData\""), 1);
    // A delete waits like a value does, so "UserData", "kept" and "doomed" make three.
    EXPECT_EQ(prefs->PendingCount(), 3u);
    // Reads see the values kept in memory...
    EXPECT_EQ(prefs->Get("UserData"), PrefsValue(std::string(R"({"gold":120})")));
    EXPECT_EQ(prefs->Get("kept"), PrefsValue(std::string("changed")));
    EXPECT_FALSE(prefs->Has("doomed"));
    {  // ...while the file still holds the last successful state.
        // A second connection reads the file itself and knows nothing of the first store's pending
        // changes.
        auto second = OpenOk();
        EXPECT_FALSE(second->Has("UserData"));
        EXPECT_EQ(second->Get("kept"), PrefsValue(std::string("before")));
        EXPECT_TRUE(second->Has("doomed"));
    }

    prefs->SetWritesFailForTesting(false);
    prefs->Set("other", 1);  // any key's good write carries everything pending
    EXPECT_EQ(prefs->PendingCount(), 0u);
    // The recovery is reported once, not once for each of the three pending keys.
    EXPECT_EQ(log.CountContaining(LogLevel::Info, "kept in memory"), 1);
    prefs.reset();
    auto reopened = OpenOk();
    EXPECT_EQ(reopened->Get("UserData"), PrefsValue(std::string(R"({"gold":120})")));
    EXPECT_EQ(reopened->Get("kept"), PrefsValue(std::string("changed")));
    EXPECT_FALSE(reopened->Has("doomed"));
    EXPECT_EQ(reopened->Get("other"), PrefsValue(1));
}

TEST_F(SqlitePrefsTest, FailedDeleteAllIsCarriedByFlushOrByClosing) {
    // The same pending changes are carried first by an explicit Flush, then by destroying the
    // store.
    for (bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close" : "flush");
        auto prefs = OpenOk();
        prefs->Set("a", 1);
        prefs->SetWritesFailForTesting(true);
        prefs->DeleteAll();
        // The order matters: "b" is set after the pending DeleteAll and must survive it, while "a"
        // must not.
        prefs->Set("b", 2);
        // Flush reports false while writes still fail, and the changes stay pending.
        EXPECT_FALSE(prefs->Flush());
        EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"b"}));
        prefs->SetWritesFailForTesting(false);
        if (!viaClose) {
            EXPECT_TRUE(prefs->Flush());
        }
        // In the "close" round nothing has been written up to here, so the destructor has to do
        // it.
        prefs.reset();
        EXPECT_EQ(OpenOk()->Keys(), (std::vector<std::string>{"b"}));
        // The second round must start without the first round's "b".
        fs::remove(file_);
    }
}

}  // namespace
}  // namespace engine
