#pragma once
// Preferences in one SQLite file (in the data directory: prefs.sqlite3).
//
// Durability: every Set, Delete and DeleteAll is one committed transaction, on disk when
// the call returns (WAL journal, synchronous=FULL). Reads come from a write-through cache
// filled at open, so they never touch the disk.
//
// A write that fails (disk full, I/O error) logs an error naming the file and keeps the
// value in the cache: reads see it, and the next write that succeeds, of any key, carries
// every value still pending in the same transaction. A damaged file is moved aside at open
// and a fresh store started (see SqliteDatabase).
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/prefs/PrefsBackend.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"

namespace engine {

class SqlitePrefs final : public PrefsBackend {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    struct OpenResult {
        std::unique_ptr<SqlitePrefs> prefs;  // empty when the store cannot be used
        std::string error;                   // one line naming the file; the app shows it and stops
        std::filesystem::path movedAside;    // where a damaged file was moved; empty if none was
        explicit operator bool() const { return prefs != nullptr; }
    };

    // Opens (or creates) the store at `path`, e.g. DataDirectory path / kFileName.
    static OpenResult Open(const std::filesystem::path& path);
    // Tries once more to write what is pending; logs what could not be written.
    ~SqlitePrefs() override;

    std::optional<PrefsValue> Get(std::string_view key) const override;
    void Set(std::string_view key, PrefsValue value) override;
    bool Has(std::string_view key) const override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;
    std::vector<std::string> Keys() const override;
    bool WritesFailing() const override { return failedSinceLastCommit_; }

    const std::filesystem::path& Path() const { return db_->Path(); }
    // A copy of what is committed, synced to disk (StoreBackups).
    bool CopyTo(const std::filesystem::path& file, std::string& error) const { return db_->CopyTo(file, error); }
    // Keys whose last change has not reached the file yet (a DeleteAll counts as one).
    std::size_t PendingCount() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }

    // Test hook: while on, every write fails as on a full disk (the connection is made
    // query-only), so tests can reach the failed-write path without filling a disk.
    void SetWritesFailForTesting(bool fail);

private:
    explicit SqlitePrefs(std::unique_ptr<SqliteDatabase> db);
    bool Prepare(std::string& error);
    bool Load(std::string& error);
    // Writes every pending change in one transaction. `what` names the change for the log.
    bool Commit(std::string_view what);

    std::unique_ptr<SqliteDatabase> db_;
    SqliteStatement begin_, commit_, rollback_, upsert_, delete_, deleteAll_;
    std::map<std::string, PrefsValue, std::less<>> cache_;
    // Keys whose cached state (a value, or absent) is not yet in the file.
    std::set<std::string, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    bool failedSinceLastCommit_ = false;
};

}  // namespace engine
