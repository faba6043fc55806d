/*
 * Records analytics events in a SQLite table or, with no database open, in a vector. Initialize
 * only queues a completion; DeliverPending runs it and sets the flag that LogEvent requires.
 * SetDatabasePath switches the store that LogEvent writes and Events reads. All of it shares one
 * process-wide State.
 */
#include "sdk/analytics/Analytics.h"

#include <memory>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"

namespace sdk::analytics {
namespace {

// Existing files keep their rows when reopened. SQLite assigns the id, as an INTEGER PRIMARY KEY
// left out of the insert is filled in automatically.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS analytics_events("
    "id INTEGER PRIMARY KEY, time_utc TEXT, name TEXT, params TEXT);";

struct State {
    bool initialized = false;
    bool initializeSucceeds = true;
    std::vector<std::function<void()>> pending;
    std::unique_ptr<engine::SqliteDatabase> db;
    engine::SqliteStatement insert;
    std::vector<Analytics::Event> memory;

    // The prepared statement belongs to the connection, so it is released first. The member order
    // gives the same sequence on destruction, since insert is declared after db.
    void CloseDatabase() {
        insert = {};
        db.reset();
    }
};

State& S() {
    static State state;
    return state;
}

// Fields are zero-padded to a fixed width, so these texts sort in time order.
std::string UtcText() {
    const engine::DateTime t = engine::Clock::UtcNow();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.Year(), t.Month(), t.Day(), t.Hour(),
                       t.Minute(), t.Second(), t.Millisecond());
}

}  // namespace

bool Analytics::IsInitialized() { return S().initialized; }

void Analytics::Initialize(std::function<void(bool ok)> onComplete) {
    S().pending.push_back([onComplete = std::move(onComplete)] {
        State& s = S();
        // Success is kept: later calls skip this block and report true. After a failure the flag
        // stays false, so the next queued completion tries again.
        if (!s.initialized) {
            s.initialized = s.initializeSucceeds;
            if (s.initialized) engine::Debug::Log("Analytics: initialised");
            else engine::Debug::LogWarning("Analytics: initialisation failed");
        }
        if (onComplete) onComplete(s.initialized);
    });
}

void Analytics::ActivateApp() { LogEvent(kActivateAppEvent); }

void Analytics::LogEvent(std::string_view name, const nlohmann::ordered_json& params) {
    State& s = S();
    if (!s.initialized) {
        engine::Debug::LogWarningFormat("Analytics: \"{}\" reported before initialisation completed; dropped", name);
        return;
    }
    // The error handler replaces invalid UTF-8 in the parameters, where the default one would
    // throw; indent -1 keeps the JSON on one line.
    Event event{.id = 0,
                .timeUtc = UtcText(),
                .name = std::string(name),
                .params = params.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
    if (!s.db) {
        // Ids in memory count from 1, so the third event gets 2 + 1 = 3.
        event.id = static_cast<std::int64_t>(s.memory.size()) + 1;
        s.memory.push_back(std::move(event));
        return;
    }
    s.insert.BindText(1, event.timeUtc);
    s.insert.BindText(2, event.name);
    s.insert.BindText(3, event.params);
    if (s.insert.Run() != SQLITE_DONE)
        engine::Debug::LogErrorFormat("Analytics: could not record \"{}\" in {}: {}", name, s.db->Path().string(),
                                      s.db->ErrorMessage());
}

void Analytics::DeliverPending() {
    std::vector<std::function<void()>> due;
    // Swapping empties the queue before anything runs, so a completion that calls Initialize adds
    // to the new queue and does not disturb this loop.
    due.swap(S().pending);
    for (auto& deliver : due) deliver();
}

bool Analytics::SetDatabasePath(const std::filesystem::path& path) {
    State& s = S();
    // The old database is closed before the new one is tried, so a failed open leaves recording in
    // memory. Events already held in memory are not copied to the file.
    s.CloseDatabase();
    if (path.empty()) return true;
    engine::SqliteDatabase::OpenResult opened = engine::SqliteDatabase::Open(path, kSchema, "Analytics");
    if (!opened) return false;  // Open logged the error
    engine::SqliteStatement insert(opened.database->Handle(),
                                   "INSERT INTO analytics_events(time_utc, name, params) VALUES(?1, ?2, ?3)");
    // The statement is checked while still local; State takes over the database and statement only
    // once both are usable.
    if (!insert.Valid()) {
        engine::Debug::LogErrorFormat("Analytics: cannot use {}: {}", opened.database->Path().string(),
                                      opened.database->ErrorMessage());
        return false;
    }
    s.db = std::move(opened.database);
    s.insert = std::move(insert);
    return true;
}

std::vector<Analytics::Event> Analytics::Events() {
    State& s = S();
    if (!s.db) return s.memory;
    std::vector<Event> events;
    engine::SqliteStatement select(s.db->Handle(),
                                   "SELECT id, time_utc, name, params FROM analytics_events ORDER BY id");
    // A query that cannot be prepared gives an empty list.
    if (!select.Valid()) return events;
    while (select.Step() == SQLITE_ROW) {
        events.push_back({.id = select.ColumnInt(0),
                          .timeUtc = std::string(select.ColumnText(1)),
                          .name = std::string(select.ColumnText(2)),
                          .params = std::string(select.ColumnText(3))});
    }
    select.Reset();
    return events;
}

void Analytics::SetInitializeSucceedsForTesting(bool ok) { S().initializeSucceeds = ok; }

// Closes the file but leaves its rows on disk; events in memory are discarded, and queued
// completions are dropped without running.
void Analytics::ResetForTesting() {
    State& s = S();
    s.CloseDatabase();
    s.initialized = false;
    s.initializeSucceeds = true;
    s.pending.clear();
    s.memory.clear();
}

}  // namespace sdk::analytics
