#pragma once
// One copy of the game per data folder: an exclusive lock on <folder>/idlepark.lock, held
// while the object lives and released by the system when the process ends, however it ends.
// A second copy on the same folder is refused instead of both writing the same keys.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "idlepark.lock";

    struct Result;
    // Takes the folder's lock without waiting. `error` says why not: another copy holds it
    // (heldElsewhere), or the lock file cannot be opened.
    static Result Acquire(const std::filesystem::path& folder);

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct DataDirectoryLock::Result {
    DataDirectoryLock lock;
    std::string error;
    bool heldElsewhere = false;
    explicit operator bool() const { return lock.held(); }
};

}  // namespace engine
