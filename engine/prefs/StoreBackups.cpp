/*
 * Makes rotating copies of the preference store and puts one back when the store is damaged. Write
 * adds copies and prunes old ones; Open walks the same folder from the newest copy down until one
 * opens and passes the caller's check. Both depend on Scan, which takes kind and age from the file
 * names alone. New content is prepared under a temporary name and renamed into place once its
 * connection is closed, so the final name does not show a half-written file.
 */
#include "engine/prefs/StoreBackups.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// WriteOne builds names from these parts and Scan takes them apart again; after a change here,
// existing backups would no longer be found or pruned.
constexpr std::string_view kSession = "session-";
constexpr std::string_view kDaily = "daily-";
constexpr std::string_view kExtension = ".sqlite3";

// A rename survives a power cut only once the directory holding the name is synced too. This is
// best effort: a directory that cannot be opened is skipped and no error is reported.
void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Zero padding gives the parts a fixed width (month 3 becomes 03), so comparing stamps as text
// orders them by time and the first 8 characters are the UTC date.
std::string Stamp(const DateTime& t) {
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
}

struct Backup {
    fs::path path;
    std::string stamp;  // YYYYMMDDTHHMMSSZ, with "-2", ... when two fell in one second
    bool daily = false;
};

std::vector<Backup> Scan(const fs::path& folder) {
    std::vector<Backup> found;
    std::error_code ec;
    // A missing folder sets `ec`, so the loop does not start and the result is empty rather than
    // an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The size test comes first because the subtraction after it would wrap around for a name
        // shorter than the extension. Hidden partial files fail the extension test.
        if (!it->is_regular_file(ec) || name.size() <= kExtension.size() ||
            name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
            continue;
        const bool daily = name.rfind(kDaily, 0) == 0;
        if (!daily && name.rfind(kSession, 0) != 0) continue;
        const std::size_t prefix = daily ? kDaily.size() : kSession.size();
        // For a daily copy with a plain 16-character stamp the name has 6 + 16 + 8 = 30
        // characters, and 30 - 6 - 8 leaves the 16 of the stamp.
        found.push_back({it->path(), name.substr(prefix, name.size() - prefix - kExtension.size()), daily});
    }
    // Newest first; of a session and a daily copy made together, the session one first.
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        // A stamp with "-2" added compares greater than the same stamp without it, so the later of
        // two copies from one second comes first.
        return a.stamp != b.stamp ? a.stamp > b.stamp : (!a.daily && b.daily);
    });
    return found;
}

// Copies `prefs` to folder/<prefix><stamp>.sqlite3 through a hidden partial file.
bool WriteOne(const SqlitePrefs& prefs, const fs::path& folder, std::string_view prefix, const std::string& stamp,
              std::string& error) {
    fs::path target = folder / fmt::format("{}{}{}", prefix, stamp, kExtension);
    // Looks for a free name because the rename below would silently replace an existing backup.
    for (int n = 2; fs::exists(target); ++n) target = folder / fmt::format("{}{}-{}{}", prefix, stamp, n, kExtension);
    const fs::path partial = folder / fmt::format(".{}.partial", target.filename().string());
    // CopyTo syncs the partial file before returning, so the data is on disk before the rename
    // gives it a name that Scan accepts.
    if (!prefs.CopyTo(partial, error)) {
        std::error_code ec;
        fs::remove(partial, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) {
        error = fmt::format("renaming {} to {}: {}", partial.string(), target.string(), ec.message());
        fs::remove(partial, ec);
        return false;
    }
    SyncDirectory(folder);
    return true;
}

// Relies on Scan's newest-first order: the first kSessions session copies stay, and the sixth
// makes the counter 6 > 5 and is removed. Of the daily copies the newest of a date stays, for the
// kDays latest dates that have one; days without a copy do not count, so a kept file can be older
// than a week.
void Prune(const fs::path& folder) {
    int sessions = 0;
    std::map<std::string, int> days;  // the daily copies seen per date, newest first
    int dates = 0;
    for (const Backup& b : Scan(folder)) {
        bool keep;
        if (b.daily) {
            const std::string date = b.stamp.substr(0, 8);
            // A date not seen before starts at 0 in the map, so this is true just for the first,
            // newest copy of that date.
            const bool newDate = days[date]++ == 0;
            if (newDate) ++dates;
            keep = newDate && dates <= StoreBackups::kDays;
        } else {
            keep = ++sessions <= StoreBackups::kSessions;
        }
        std::error_code ec;
        if (!keep) fs::remove(b.path, ec);
    }
}

// Removes a store file with its journal files.
void RemoveStore(const fs::path& path) {
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) {
        fs::path p = path;
        p += side;
        fs::remove(p, ec);
    }
}

// Opens a copy of `backup` at `trial` and checks it; the copy stays only when it is sound.
bool TryBackup(const fs::path& backup, const fs::path& trial, const StoreBackups::Check& check, std::string& why) {
    // Clears what an interrupted restore may have left, so that an old journal is not paired with
    // the new copy.
    RemoveStore(trial);
    std::error_code ec;
    // Works on a copy because opening can create journal files or move a damaged file aside, and
    // the backup itself must stay untouched.
    fs::copy_file(backup, trial, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    bool sound = false;
    {
        SqlitePrefs::OpenResult opened = SqlitePrefs::Open(trial);
        if (!opened) {
            why = opened.error;
        } else if (!opened.movedAside.empty()) {
            // The open succeeded, but on a fresh empty store started in place of the damaged copy;
            // accepting it would restore nothing. The moved file is a mere copy, so it can go.
            why = "damaged";
            RemoveStore(opened.movedAside);
        } else if (std::vector<std::string> faults = check(*opened.prefs); !faults.empty()) {
            why = faults.front();
        } else {
            sound = true;
        }
    }
    // Runs after the block above has closed the connection, so no open store loses its files.
    if (!sound) RemoveStore(trial);
    return sound;
}

}  // namespace

StoreBackups::OpenResult StoreBackups::Open(const fs::path& store, const Check& check) {
    OpenResult result;
    SqlitePrefs::OpenResult opened = SqlitePrefs::Open(store);
    if (!opened) {
        result.error = opened.error;
        return result;
    }
    result.movedAside = opened.movedAside;
    result.faults = check(*opened.prefs);
    // A file that was moved aside counts as damaged even when the fresh store in its place passes
    // the check.
    if (!result.damaged()) {
        result.prefs = std::move(opened.prefs);
        return result;
    }
    for (const std::string& fault : result.faults)
        Debug::LogErrorFormat("Prefs: {} cannot be read: {}", store.string(), fault);

    // Placed beside the store so that the later rename stays within one directory.
    fs::path trial = store;
    trial += ".restoring";
    fs::path chosen;
    for (const Backup& b : Scan(FolderOf(store))) {
        std::string why;
        if (TryBackup(b.path, trial, check, why)) {
            chosen = b.path;
            break;
        }
        Debug::LogWarningFormat("Prefs: the backup {} cannot be used ({}); trying an older one", b.path.string(), why);
    }
    if (chosen.empty()) {
        Debug::LogError(result.movedAside.empty()
                            ? fmt::format("Prefs: no usable backup of {}; its unreadable values are kept aside", store.string())
                            : fmt::format("Prefs: no usable backup of {}; a new game starts", store.string()));
        // The store opened at the start is handed out after all, while `faults` and `movedAside`
        // still tell the caller what was wrong.
        result.prefs = std::move(opened.prefs);
        return result;
    }

    // A copy, not a reference: the path belongs to the object destroyed on the next line.
    const fs::path storePath = opened.prefs->Path();
    opened.prefs.reset();  // closed before its file is moved
    // Empty here means the file opened but its values failed the check, so it is still in place
    // and has to be moved now.
    if (result.movedAside.empty()) {
        std::string error;
        std::optional<fs::path> aside = SqliteDatabase::MoveAside(storePath, error);
        if (!aside) {
            RemoveStore(trial);
            result.error = fmt::format("Prefs: cannot keep the damaged {} aside: {}", storePath.string(), error);
            Debug::LogError(result.error);
            return result;
        }
        result.movedAside = *aside;
    } else {
        RemoveStore(storePath);  // the fresh, empty store made in the damaged one's place
    }
    std::error_code ec;
    fs::rename(trial, storePath, ec);
    if (ec) {
        result.error = fmt::format("Prefs: cannot put the backup {} in place of {}: {}", chosen.string(), storePath.string(),
                                   ec.message());
        Debug::LogError(result.error);
        return result;
    }
    SyncDirectory(storePath.parent_path());
    // Opened again under its final name; the check is not repeated, as the same content passed it
    // in TryBackup.
    SqlitePrefs::OpenResult restored = SqlitePrefs::Open(storePath);
    if (!restored) {
        result.error = restored.error;
        return result;
    }
    result.prefs = std::move(restored.prefs);
    result.restoredFrom = chosen;
    Debug::LogErrorFormat("Prefs: restored {} from the backup {}; the damaged store is kept as {}", storePath.string(),
                          chosen.string(), result.movedAside.string());
    return result;
}

bool StoreBackups::Write(const SqlitePrefs& prefs, std::string& error) {
    const fs::path folder = FolderOf(prefs.Path());
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("creating {}: {}", folder.string(), ec.message());
        return false;
    }
    // What a killed write left behind is never a backup.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 8 && name.front() == '.' && name.compare(name.size() - 8, 8, ".partial") == 0) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
    // One stamp serves both copies, which lets Scan put the session copy before the daily one made
    // with it.
    const std::string stamp = Stamp(Clock::UtcNow());
    if (!WriteOne(prefs, folder, kSession, stamp, error)) return false;
    bool haveToday = false;
    for (const Backup& b : Scan(folder))
        if (b.daily && b.stamp.compare(0, 8, stamp, 0, 8) == 0) haveToday = true;
    if (!haveToday && !WriteOne(prefs, folder, kDaily, stamp, error)) return false;
    // Reached only when the copies succeeded, so a failed write does not cost an older backup.
    Prune(folder);
    return true;
}

// `values` is read completely before closeStore runs, so it may be the very store being replaced.
// Once closeStore has run the old store is closed, even if the rename then fails and false is
// returned.
bool StoreBackups::Replace(const fs::path& store, const PrefsBackend& values, const std::function<void()>& closeStore,
                           std::string& error) {
    fs::path next = store;
    next += ".importing";
    // Keys from an interrupted import would otherwise end up among the new values.
    RemoveStore(next);
    {
        SqlitePrefs::OpenResult opened = SqlitePrefs::Open(next);
        if (!opened) {
            error = opened.error;
            RemoveStore(next);
            return false;
        }
        for (const std::string& key : values.Keys())
            if (std::optional<PrefsValue> v = values.Get(key)) opened.prefs->Set(key, std::move(*v));
        // Set returns nothing, so a failed write shows here as a change still pending.
        if (opened.prefs->PendingCount() != 0) {
            error = fmt::format("{} could not be written", next.string());
            opened.prefs.reset();
            RemoveStore(next);
            return false;
        }
    }  // closed: the WAL is checkpointed into the file and removed
    // Must come before the journal files are removed, since an open connection still uses them. A
    // journal left behind would sit beside the new file under the name SQLite looks for.
    closeStore();
    for (const char* side : {"-wal", "-shm"}) {
        fs::path p = store;
        p += side;
        std::error_code ec;
        fs::remove(p, ec);
    }
    std::error_code ec;
    fs::rename(next, store, ec);
    if (ec) {
        error = fmt::format("renaming {} to {}: {}", next.string(), store.string(), ec.message());
        RemoveStore(next);
        return false;
    }
    SyncDirectory(store.parent_path());
    return true;
}

// Session and daily copies come mixed, ordered by stamp; without a backup folder the list is
// empty.
std::vector<fs::path> StoreBackups::List(const fs::path& store) {
    std::vector<fs::path> paths;
    for (const Backup& b : Scan(FolderOf(store))) paths.push_back(b.path);
    return paths;
}

}  // namespace engine
