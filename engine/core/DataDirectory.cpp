/*
 * Chooses the folder for the player's files, creates it and proves it can be written. Locate only
 * computes a path; Prepare builds on it, stops at the first failing step and reports that one as
 * text. A successful Prepare stores the path in a process-wide variable, which Current reads from
 * then on.
 */
#include "engine/core/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path g_current;  // set by a successful Prepare

fs::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving `found` null, so both are
    // checked. The strings of `entry` live in `buffer`; the return copies the path out before it
    // goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Creates and removes a probe file: the only sure test that the folder takes new files.
std::string CheckWritable(const fs::path& dir) {
    // The process id keeps two copies probing the same folder from removing each other's file.
    const fs::path probe = dir / fmt::format(".write-test-{}", ::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    const bool wrote = ::write(fd, "ok", 2) == 2;
    // Saved at once, because close and unlink may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return wrote ? std::string() : std::string(std::strerror(writeErrno));
}

}  // namespace

fs::path DataDirectory::Locate(const fs::path& overridePath) {
    std::error_code ec;
    if (!overridePath.empty()) {
        fs::path p = fs::absolute(overridePath, ec);
        // If the working directory cannot be read, the override is used as given. From /home/a,
        // "x/../data" becomes /home/a/data.
        return (ec ? overridePath : p).lexically_normal();
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / kAppFolder).lexically_normal();
    const fs::path home = HomeDirectory();
    if (home.empty()) return {};
    return (home / ".local" / "share" / kAppFolder).lexically_normal();
}

DataDirectory::Result DataDirectory::Prepare(const fs::path& overridePath) {
    Result result;
    result.path = Locate(overridePath);
    if (result.path.empty()) {
        result.error = "Data directory: no home directory is known; set XDG_DATA_HOME or pass --data-dir";
        Debug::LogError(result.error);
        return result;
    }
    std::error_code ec;
    fs::create_directories(result.path, ec);
    if (ec) {
        result.error = fmt::format("Data directory: cannot create {}: {}", result.path.string(), ec.message());
    } else if (!fs::is_directory(result.path, ec)) {
        result.error = fmt::format("Data directory: {} is not a directory", result.path.string());
    } else if (std::string why = CheckWritable(result.path); !why.empty()) {
        result.error = fmt::format("Data directory: cannot write in {}: {}", result.path.string(), why);
    }
    // A failure leaves g_current alone, so Current goes on naming the folder prepared earlier, if
    // there was one.
    if (!result.error.empty()) Debug::LogError(result.error);
    else g_current = result.path;
    return result;
}

fs::path DataDirectory::Current() { return g_current.empty() ? Locate() : g_current; }

}  // namespace engine
