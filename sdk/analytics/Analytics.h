#pragma once
// Stand-in for a mobile app-analytics SDK, namespace sdk::analytics.
//
// Initialisation completes later, as on a device: Initialize queues its completion, and
// the engine runs queued completions on the main thread at the start of the next tick
// through DeliverPending(). A completion is never run inside the call that queued it.
//
// Events are appended to the table analytics_events(id, time_utc, name, params) of a
// SQLite file (SetDatabasePath, normally <data dir>/analytics.sqlite3); with no file set
// they are kept in memory. An event reported before initialisation has completed is
// dropped with a warning, as the real SDKs do. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::analytics {

class Analytics {
public:
    static constexpr const char* kFileName = "analytics.sqlite3";
    static constexpr const char* kActivateAppEvent = "app_activate";

    struct Event {
        std::int64_t id = 0;
        std::string timeUtc;  // "2024-12-17T18:45:03.250Z"
        std::string name;
        std::string params;   // compact JSON object
    };

    static bool IsInitialized();
    // `onComplete(ok)` runs at the next DeliverPending(), also when initialisation has
    // already completed. Each call queues its own completion; a failed one may be retried.
    static void Initialize(std::function<void(bool ok)> onComplete = {});
    // Reports that the app came to the foreground (event "app_activate").
    static void ActivateApp();
    static void LogEvent(std::string_view name,
                         const nlohmann::ordered_json& params = nlohmann::ordered_json::object());

    // Runs the completions queued before this call; ones they queue wait for the next call.
    static void DeliverPending();

    // Opens (or creates) the event file; an empty path goes back to memory. False, with an
    // error logged naming the file, when it cannot be opened; events then stay in memory.
    static bool SetDatabasePath(const std::filesystem::path& path);
    // Every recorded event, oldest first: from the file when one is set, else from memory.
    static std::vector<Event> Events();

    // Test controls: the outcome of the next initialisations (default true), and a return
    // to the state of a fresh process (no file, nothing queued, not initialised).
    static void SetInitializeSucceedsForTesting(bool ok);
    static void ResetForTesting();
};

}  // namespace sdk::analytics
