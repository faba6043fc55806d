#pragma once
// Backups of the preference store, and opening the store with a restore from them.
//
// Backups live in <data folder>/backups/: "session-<UTC stamp>.sqlite3", one for each of the
// last kSessions runs that started with a sound store, and "daily-<UTC stamp>.sqlite3", the
// first of each day, for the last kDays days. Each is a consistent copy of the committed
// store (SQLite's online backup), written to a hidden ".partial" file, synced and renamed into
// place, so a backup file is either complete or absent, also when the process is killed.
//
// Open() opens the store and asks the caller's check whether what it holds can be read. A
// store that is damaged (moved aside by SqliteDatabase) or whose values fail the check is
// replaced by the newest backup that opens and passes the same check; the store it replaces
// is kept aside (`<file>.corrupt-<stamp>`). With no usable backup a damaged file leaves a
// fresh store and a store with unreadable values is kept as it is (its reader keeps those
// values aside one by one).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePrefs.h"

namespace engine {

class StoreBackups {
public:
    static constexpr const char* kFolder = "backups";
    static constexpr int kSessions = 5;
    static constexpr int kDays = 7;

    // What cannot be read in a store, one line per fault ("UserData: ..."); empty when sound.
    using Check = std::function<std::vector<std::string>(const PrefsBackend&)>;

    struct OpenResult {
        std::unique_ptr<SqlitePrefs> prefs;   // empty when no store can be used
        std::string error;                    // then: why, naming the file
        std::vector<std::string> faults;      // what was wrong with the store as found
        std::filesystem::path movedAside;     // where the damaged store was kept
        std::filesystem::path restoredFrom;   // the backup now in its place; empty if none
        explicit operator bool() const { return prefs != nullptr; }
        bool damaged() const { return !movedAside.empty() || !faults.empty(); }
    };

    static OpenResult Open(const std::filesystem::path& store, const Check& check);

    // Writes a session backup of `prefs` (and the day's first) and removes the oldest beyond
    // the counts kept. False with `error` when the copy could not be written.
    static bool Write(const SqlitePrefs& prefs, std::string& error);

    // Replaces the store at `store` with a store holding exactly `values`, in one step: the new
    // file is written and synced beside it, `closeStore` closes the open store, and the new
    // file is renamed over the old one. On failure the store is as it was.
    static bool Replace(const std::filesystem::path& store, const PrefsBackend& values,
                        const std::function<void()>& closeStore, std::string& error);

    // The backups of the store at `store`, newest first.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& store);
    static std::filesystem::path FolderOf(const std::filesystem::path& store) { return store.parent_path() / kFolder; }
};

}  // namespace engine
