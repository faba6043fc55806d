#pragma once
// One connection to a SQLite file, opened the way every local store opens its file:
// WAL journal, synchronous=FULL (a commit is on disk when it returns), a busy timeout,
// and a quick_check at open. A file that is not a database or is damaged is moved aside
// (kept, renamed `<file>.corrupt-<UTC stamp>` together with its -wal and -shm) and a fresh
// file is started in its place; any other failure (a directory that cannot be written,
// a read-only file) fails the open with an error naming the file. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class SqliteDatabase {
public:
    struct OpenResult {
        std::unique_ptr<SqliteDatabase> database;  // empty when the open failed
        std::string error;                         // why it failed, naming the file
        std::filesystem::path movedAside;          // where a damaged file was moved; empty if none was
        explicit operator bool() const { return database != nullptr; }
    };

    // `schema` is fixed SQL run at every open (CREATE ... IF NOT EXISTS). `label` starts
    // every log line ("Prefs", "Analytics").
    static OpenResult Open(const std::filesystem::path& path, std::string_view schema, std::string_view label);

    // Renames `path` (and its -wal and -shm when present) to `<path>.corrupt-YYYYMMDDTHHMMSSZ`
    // in UTC, with "-2", "-3", ... added when that name is taken. Returns the new name of
    // the main file, or nothing with `error` set.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string& error);

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Handle() const { return db_; }
    // Writes a consistent copy of the committed database to `file` (SQLite's online backup,
    // so never a write half done), synced to disk before it returns. `file` is replaced.
    bool CopyTo(const std::filesystem::path& file, std::string& error) const;
    const std::filesystem::path& Path() const { return path_; }
    // The connection's last error text, e.g. "database or disk is full".
    std::string ErrorMessage() const;

private:
    SqliteDatabase(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::filesystem::path path_;
};

}  // namespace engine
