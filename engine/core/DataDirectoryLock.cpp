/*
 * Ties an exclusive flock on a file in the data folder to the life of one file descriptor. Acquire
 * opens and locks it, moves hand the descriptor on, and closing it gives the lock up. The file
 * itself stays behind, and its presence alone blocks nobody.
 */
#include "engine/core/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

DataDirectoryLock::Result DataDirectoryLock::Acquire(const std::filesystem::path& folder) {
    Result result;
    const std::filesystem::path file = folder / kFileName;
    // O_CLOEXEC keeps a program started from the game from inheriting the descriptor, which would
    // hold the lock after the game ends. O_NOFOLLOW makes the open fail if the name is a symbolic
    // link.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        result.error = fmt::format("cannot open the lock file {}: {}", file.string(), std::strerror(errno));
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close can change errno.
        const int err = errno;
        ::close(fd);
        result.heldElsewhere = err == EWOULDBLOCK;
        result.error = result.heldElsewhere
                           ? fmt::format("the game is already running on the data folder {}; close that copy first",
                                         folder.string())
                           : fmt::format("cannot lock {}: {}", file.string(), std::strerror(err));
        return result;
    }
    result.lock = DataDirectoryLock(fd);
    return result;
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

}  // namespace engine
