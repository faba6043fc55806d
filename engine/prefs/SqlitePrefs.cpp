/*
 * Keeps preferences in a sorted map filled from the file at open, and writes changes through to
 * SQLite. Set, Delete and DeleteAll change the map first, note what changed in pending_ or
 * pendingDeleteAll_, then call Commit, which replays all of that in one transaction. pending_
 * holds names without values, so what gets written is the state the map has at that moment. A
 * failed Commit leaves the pending record in place, and the next Commit, from another change,
 * Flush or the destructor, carries it along.
 */
#include "engine/prefs/SqlitePrefs.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// `kind` is PrefsKind's number. `value` has no declared type, so SQLite keeps each value
// in the storage class it was bound with (TEXT, INTEGER, REAL; NULL for a NaN float).
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "name TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";

// Kind is updated together with the value, because a key set as an int may later be set as a
// string, and Load rejects a row whose kind and storage class disagree.
constexpr std::string_view kUpsert =
    "INSERT INTO prefs(name, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(name) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string Quoted(std::string_view key) { return fmt::format("\"{}\"", key); }

}  // namespace

SqlitePrefs::OpenResult SqlitePrefs::Open(const std::filesystem::path& path) {
    OpenResult result;
    SqliteDatabase::OpenResult opened = SqliteDatabase::Open(path, kSchema, "Prefs");
    result.movedAside = opened.movedAside;
    if (!opened) {
        result.error = opened.error;
        return result;
    }
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(std::move(opened.database)));
    std::string error;
    // Both must succeed before the object is handed out, so a caller gets a complete cache or no
    // store. On failure nothing is pending yet and the destructor writes nothing.
    if (!prefs->Prepare(error) || !prefs->Load(error)) {
        result.error = fmt::format("Prefs: cannot read {}: {}", prefs->Path().string(), error);
        Debug::LogError(result.error);
        return result;
    }
    result.prefs = std::move(prefs);
    return result;
}

// db_ is declared before the statements, so they are destroyed first and finalized while the
// connection still exists; keep that order.
SqlitePrefs::SqlitePrefs(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

SqlitePrefs::~SqlitePrefs() {
    if (PendingCount() == 0 || Flush()) return;
    Debug::LogErrorFormat("Prefs: {} changes could not be written to {} and are lost", PendingCount(),
                          Path().string());
}

bool SqlitePrefs::Prepare(std::string& error) {
    sqlite3* db = db_->Handle();
    // IMMEDIATE takes the write lock at once, so a competing writer makes Commit fail at its first
    // step rather than halfway through the changes.
    begin_ = SqliteStatement(db, "BEGIN IMMEDIATE");
    commit_ = SqliteStatement(db, "COMMIT");
    rollback_ = SqliteStatement(db, "ROLLBACK");
    upsert_ = SqliteStatement(db, kUpsert);
    delete_ = SqliteStatement(db, "DELETE FROM prefs WHERE name = ?1");
    deleteAll_ = SqliteStatement(db, "DELETE FROM prefs");
    for (const SqliteStatement* s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        if (!s->Valid()) {
            error = db_->ErrorMessage();
            return false;
        }
    }
    return true;
}

bool SqlitePrefs::Load(std::string& error) {
    SqliteStatement select(db_->Handle(), "SELECT name, kind, value FROM prefs");
    if (!select.Valid()) {
        error = db_->ErrorMessage();
        return false;
    }
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        std::string key(select.ColumnText(0));
        const std::int64_t kind = select.ColumnInt(1);
        const int type = select.ColumnType(2);
        std::optional<PrefsValue> value;
        if (kind == int(PrefsKind::String) && type == SQLITE_TEXT) {
            value = std::string(select.ColumnText(2));
        } else if (kind == int(PrefsKind::Int) && type == SQLITE_INTEGER) {
            const std::int64_t v = select.ColumnInt(2);
            // A number outside int's range, such as 2147483648, leaves value empty and counts as
            // unreadable instead of being cut to a different number.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) value = int(v);
        } else if (kind == int(PrefsKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            value = static_cast<float>(select.ColumnDouble(2));
        } else if (kind == int(PrefsKind::Float) && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        }
        if (!value) {
            Debug::LogWarningFormat("Prefs: {} holds an unreadable value under {}; the key reads as absent",
                                    Path().string(), Quoted(key));
            // The row itself stays in the file until a Set of the same key or a DeleteAll replaces
            // it.
            continue;
        }
        cache_.emplace(std::move(key), std::move(*value));
    }
    select.Reset();
    // The loop also ends on a read error, which has to fail the open; otherwise a half-filled
    // cache would pass for a store with fewer keys.
    if (rc != SQLITE_DONE) {
        error = db_->ErrorMessage();
        return false;
    }
    return true;
}

std::optional<PrefsValue> SqlitePrefs::Get(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool SqlitePrefs::Has(std::string_view key) const { return cache_.find(key) != cache_.end(); }

std::vector<std::string> SqlitePrefs::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& [key, value] : cache_) keys.push_back(key);
    return keys;
}

void SqlitePrefs::Set(std::string_view key, PrefsValue value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) cache_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    pending_.emplace(key);
    // The result is dropped: after a failure Get still returns the new value, and WritesFailing
    // and PendingCount show that it is not in the file.
    Commit(Quoted(key));
}

void SqlitePrefs::Delete(std::string_view key) {
    auto it = cache_.find(key);
    // A key that is pending but not in the cache is one whose deletion failed earlier; deleting it
    // again retries the write.
    if (it == cache_.end() && pending_.find(key) == pending_.end()) return;  // nothing to change
    if (it != cache_.end()) cache_.erase(it);
    pending_.emplace(key);
    Commit(fmt::format("the deletion of {}", Quoted(key)));
}

void SqlitePrefs::DeleteAll() {
    cache_.clear();
    // The wipe overtakes older pending changes. If it fails and a later Set fails too,
    // PendingCount goes from 1 to 2 and both wait for the same transaction.
    pending_.clear();
    pendingDeleteAll_ = true;
    Commit("the deletion of every key");
}

bool SqlitePrefs::Flush() {
    if (PendingCount() == 0) return true;
    return Commit("the changes kept in memory");
}

bool SqlitePrefs::Commit(std::string_view what) {
    int rc = begin_.Run();
    // The wipe runs before the single keys, as the other order would remove the rows just written.
    // rc carries the first failure, and later steps run only while it is SQLITE_DONE.
    if (rc == SQLITE_DONE && pendingDeleteAll_) rc = deleteAll_.Run();
    for (auto key = pending_.begin(); rc == SQLITE_DONE && key != pending_.end(); ++key) {
        auto it = cache_.find(*key);
        if (it == cache_.end()) {
            delete_.BindText(1, *key);
            rc = delete_.Run();
            continue;
        }
        upsert_.BindText(1, *key);
        // The variant's index is stored as the kind and Load compares it with PrefsKind, so
        // PrefsValue's alternatives must keep PrefsKind's order; reordering them would misread
        // existing files.
        upsert_.BindInt(2, static_cast<int>(it->second.index()));
        // This relies on Run having cleared the bindings: otherwise a NaN would be stored as the
        // previous key's value.
        if (const auto* text = std::get_if<std::string>(&it->second)) upsert_.BindText(3, *text);
        else if (const int* i = std::get_if<int>(&it->second)) upsert_.BindInt(3, *i);
        else if (const float f = std::get<float>(it->second); !std::isnan(f)) upsert_.BindDouble(3, f);
        rc = upsert_.Run();  // an unbound ?3 is NULL: the NaN float
    }
    if (rc == SQLITE_DONE) rc = commit_.Run();
    if (rc != SQLITE_DONE) {
        // Read before the rollback, whose own outcome would replace the connection's message.
        const std::string message = db_->ErrorMessage();
        // Autocommit is on when no transaction is open, because BEGIN failed or SQLite already
        // rolled back by itself, as it can on a full disk. A ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_->Handle())) rollback_.Run();
        Debug::LogErrorFormat(
            "Prefs: could not write {} to {} ({}); kept in memory, it goes with the next successful write",
            what, Path().string(), message);
        failedSinceLastCommit_ = true;
        return false;
    }
    // Logged before pending_ is cleared, since PendingCount is computed from it.
    if (failedSinceLastCommit_)
        Debug::LogFormat("Prefs: wrote {} changes to {} that were kept in memory after a failed write",
                         PendingCount(), Path().string());
    pending_.clear();
    pendingDeleteAll_ = false;
    failedSinceLastCommit_ = false;
    return true;
}

// Switching the failure off writes nothing by itself; what failed meanwhile stays pending until
// the next change, Flush or destruction.
void SqlitePrefs::SetWritesFailForTesting(bool fail) {
    SqliteStatement pragma(db_->Handle(), fail ? "PRAGMA query_only=1" : "PRAGMA query_only=0");
    pragma.Run();
}

}  // namespace engine
