#pragma once
// The folder that holds the player's files (the preference store, the analytics events):
// the override when one is given (the app's --data-dir), else $XDG_DATA_HOME/idlepark,
// else ~/.local/share/idlepark. XDG_DATA_HOME counts only when it is an absolute path.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectory {
public:
    static constexpr const char* kAppFolder = "idlepark";

    struct Result {
        std::filesystem::path path;  // absolute; set even when it is unusable
        std::string error;           // empty when the folder exists and can be written
        explicit operator bool() const { return error.empty(); }
    };

    // Where the folder is, without touching the disk; empty when no home can be found.
    static std::filesystem::path Locate(const std::filesystem::path& overridePath = {});
    // Locates the folder, creates it with its parents when missing (mkdir -p) and checks
    // that a file can be created in it. A failure logs one error naming the folder.
    // A success makes the folder current.
    static Result Prepare(const std::filesystem::path& overridePath = {});
    // The folder the last successful Prepare made ready (the app's, --data-dir included); the
    // default folder, Locate(), while none has been prepared.
    static std::filesystem::path Current();
};

}  // namespace engine
