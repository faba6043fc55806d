/*
 * Opens a SQLite store, checks that it is sound and writable, and replaces a damaged one with a
 * fresh file. Open runs TryOpen, whose verdict decides the path: Ok hands the connection to a
 * SqliteDatabase, Failed reports the reason and leaves the file in place, and Damaged sends it
 * through MoveAside before one more try. The Connection guard owns the handle until Release passes
 * it on, so early returns close it. CopyTo makes a separate synced copy through SQLite's backup
 * interface.
 */
#include "engine/prefs/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqliteStatement.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;

// Only Damaged lets Open move the file away; Failed covers causes such as permissions or locks,
// where the data may be intact.
enum class Attempt { Ok, Damaged, Failed };

// Extended codes keep the primary code in the low byte: 267, a kind of SQLITE_CORRUPT, masks to
// 11, which is SQLITE_CORRUPT itself.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A directory entry (a new or renamed file) is durable only once its directory is synced.
void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// SQLite's message, with the operating system's reason when there is one
// ("unable to open database file (Not a directory)").
std::string Describe(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int err = sqlite3_system_errno(db); err != 0) text += fmt::format(" ({})", std::strerror(err));
    return text;
}

// SQLite can hand back a handle even when opening fails, and that handle must be closed too.
// Closing null does nothing, so a released or unopened Connection is fine.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

// Runs one fixed statement to its end; the first row's first column lands in `firstValue`.
int RunFixed(sqlite3* db, std::string_view sql, std::string* firstValue = nullptr) {
    SqliteStatement stmt(db, sql);
    if (!stmt.Valid()) return sqlite3_extended_errcode(db);
    int rc = stmt.Step();
    if (rc == SQLITE_ROW && firstValue) *firstValue = std::string(stmt.ColumnText(0));
    while (rc == SQLITE_ROW) rc = stmt.Step();
    // Maps the normal end of a statement to SQLITE_OK, so callers have a single success code to
    // compare with.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A non-empty file must start with the SQLite header. Checked before SQLite sees the file,
// so a stranger's file and its -wal are moved aside exactly as they were.
bool HasForeignHeader(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // missing, or SQLite will report why it cannot open it
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[sizeof kHeader] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // An empty file passes, since SQLite treats it as a new database. A file of 4 bytes is too
    // short for the header and counts as foreign.
    return n > 0 && (n < ssize_t(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0);
}

Attempt TryOpen(const fs::path& path, std::string_view schema, Connection& conn, std::string& reason) {
    // Noted before sqlite3_open_v2 can create the file; it decides at the end whether the
    // directory needs a sync.
    const bool existed = fs::exists(path);
    if (existed && HasForeignHeader(path)) {
        reason = "no SQLite header";
        return Attempt::Damaged;
    }
    // The journal files are made beside the store, so its folder must take new files.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        reason = fmt::format("{} is not a folder", folder.string());
        return Attempt::Failed;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        reason = fmt::format("cannot write in {} ({})", folder.string(), std::strerror(errno));
        return Attempt::Failed;
    }
    int rc = sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = conn.db ? Describe(conn.db) : sqlite3_errstr(rc);
        return Attempt::Failed;
    }
    // Until the file has passed its checks, closing must not checkpoint the WAL into it:
    // a damaged file is moved aside as it was found.
    sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(conn.db, 1);
    sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
    // SQLite can fall back to a read-only connection although read-write was asked for, so a
    // successful open does not prove the file is writable.
    if (sqlite3_db_readonly(conn.db, "main") == 1) {
        reason = "the file is read-only";
        return Attempt::Failed;
    }
    auto fail = [&](int code) {
        reason = Describe(conn.db);
        return IsDamage(code) ? Attempt::Damaged : Attempt::Failed;
    };

    std::string mode;
    if ((rc = RunFixed(conn.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        reason = fmt::format("could not switch to the WAL journal (journal mode is \"{}\")", mode);
        return Attempt::Failed;
    }
    // In WAL mode this syncs the log at each commit, so a committed change survives a power loss.
    if ((rc = RunFixed(conn.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);

    std::string check;
    if ((rc = RunFixed(conn.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    // quick_check reports problems as result rows while the statement itself succeeds; only the
    // first row is kept for the reason.
    if (check != "ok") {
        reason = fmt::format("quick_check: {}", check);
        return Attempt::Damaged;
    }

    char* message = nullptr;
    // sqlite3_exec needs a terminated string, hence the copy. The schema runs on each open, so its
    // statements must tolerate a store that already has them applied.
    rc = sqlite3_exec(conn.db, std::string(schema).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return IsDamage(rc) ? Attempt::Damaged : Attempt::Failed;
    }
    // Take and release the write lock once, so a store that could not commit fails here
    // rather than at the first write.
    if ((rc = RunFixed(conn.db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
    if ((rc = RunFixed(conn.db, "COMMIT")) != SQLITE_OK) return fail(rc);

    if (!existed) SyncDirectory(path.parent_path());
    // The checks have passed, so closing may again fold the WAL into the file.
    sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Attempt::Ok;
}

std::string UtcStamp() {
    const DateTime now = Clock::UtcNow();
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", now.Year(), now.Month(), now.Day(), now.Hour(),
                       now.Minute(), now.Second());
}

// Appends to the file name itself: "store.db" with "-wal" gives "store.db-wal", where operator/
// would make a path below it.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path p = path;
    p += std::string(suffix);
    return p;
}

}  // namespace

SqliteDatabase::OpenResult SqliteDatabase::Open(const fs::path& requested, std::string_view schema,
                                                std::string_view label) {
    OpenResult result;
    std::error_code ec;
    fs::path path = fs::absolute(requested, ec);
    if (ec) path = requested;

    std::string reason;
    Attempt attempt;
    {
        // This scope closes the failed connection before MoveAside renames the files under it.
        Connection conn;
        attempt = TryOpen(path, schema, conn, reason);
        if (attempt == Attempt::Ok) {
            result.database.reset(new SqliteDatabase(conn.Release(), path));
            return result;
        }
    }
    if (attempt == Attempt::Failed) {
        result.error = fmt::format("{}: cannot open {}: {}", label, path.string(), reason);
        Debug::LogError(result.error);
        return result;
    }

    std::string moveError;
    std::optional<fs::path> moved = MoveAside(path, moveError);
    if (!moved) {
        result.error = fmt::format("{}: {} is damaged ({}) and could not be moved aside: {}", label, path.string(),
                                   reason, moveError);
        Debug::LogError(result.error);
        return result;
    }
    result.movedAside = *moved;
    Debug::LogErrorFormat("{}: {} is damaged or not a database ({}); moved it aside to {} and started a fresh store",
                          label, path.string(), reason, moved->string());

    Connection conn;
    // A second Damaged is treated like any failure, so Open never loops. movedAside stays set, and
    // the caller can still learn where the old file went.
    if (TryOpen(path, schema, conn, reason) != Attempt::Ok) {
        result.error = fmt::format("{}: cannot start a fresh store at {}: {}", label, path.string(), reason);
        Debug::LogError(result.error);
        return result;
    }
    result.database.reset(new SqliteDatabase(conn.Release(), path));
    return result;
}

std::optional<fs::path> SqliteDatabase::MoveAside(const fs::path& path, std::string& error) {
    const std::string base = ".corrupt-" + UtcStamp();
    fs::path target = WithSuffix(path, base);
    // If the name or its -wal is taken, tries the same stamp with "-2", then "-3", so an earlier
    // rescued file is not overwritten.
    for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n)
        target = WithSuffix(path, fmt::format("{}-{}", base, n));

    std::error_code ec;
    // The main file goes first: if this rename fails, its side files have not been touched either.
    fs::rename(path, target, ec);
    if (ec) {
        error = fmt::format("rename to {} failed: {}", target.string(), ec.message());
        return std::nullopt;
    }
    for (std::string_view side : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(path, side);
        if (!fs::exists(from)) continue;
        // The suffix follows the new name, so SQLite still finds the log beside the moved
        // database.
        fs::rename(from, WithSuffix(target, side), ec);
        if (!ec) continue;
        // A stale -wal or -shm left in place would be read as part of the fresh file.
        fs::remove(from, ec);
        if (ec) {
            error = fmt::format("could not move {} aside: {}", from.string(), ec.message());
            return std::nullopt;
        }
    }
    SyncDirectory(path.parent_path());
    return target;
}

bool SqliteDatabase::CopyTo(const fs::path& file, std::string& error) const {
    std::error_code ec;
    // Clears an earlier copy, so the backup starts from a new file; a missing one is not an error.
    fs::remove(file, ec);
    Connection dst;
    int rc = sqlite3_open_v2(file.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dst.db, "main", db_, "main");
        if (!backup) {
            rc = sqlite3_errcode(dst.db);
        } else {
            // -1 copies all pages in one step, and SQLITE_DONE means the copy is complete.
            rc = sqlite3_backup_step(backup, -1);
            // Needed even after a failed step, to release the backup. The step's own error takes
            // precedence over the result from here.
            const int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc != SQLITE_OK) {
        error = fmt::format("copying {} to {}: {}", path_.string(), file.string(), dst.db ? Describe(dst.db) : sqlite3_errstr(rc));
        return false;
    }
    // Closed before the fsync, so that nothing SQLite writes while closing comes after the sync.
    sqlite3_close_v2(dst.Release());
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = fmt::format("syncing {}: {}", file.string(), std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// With statements still alive, sqlite3_close_v2 puts off freeing the connection until the last one
// is finalized.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

// Describes the connection's most recent call, so read it before making another.
std::string SqliteDatabase::ErrorMessage() const { return sqlite3_errmsg(db_); }

}  // namespace engine
