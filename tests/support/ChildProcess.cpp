/*
 * Runs a program in a forked child whose stdout and stderr go to two temporary files, polls until
 * it ends or runs out of time, then reads the files back. As the output goes to files and not
 * pipes, a child that writes a lot does not block while the parent only waits. The files last as
 * long as the call, so they are read before it returns.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file for a captured stream, removed when the run is over.
struct CaptureFile {
    std::string path;
    int fd = -1;
    CaptureFile() {
        // mkstemp overwrites the X's in place, so the pattern is the real file name only after the
        // call.
        std::string pattern = (std::filesystem::temp_directory_path() / "idlepark-child-XXXXXX").string();
        fd = mkstemp(pattern.data());
        path = pattern;
    }
    ~CaptureFile() {
        if (fd >= 0) close(fd);
        if (!path.empty()) unlink(path.c_str());
    }
};

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry, as in "/bin::/usr/bin", is skipped and not taken as the current
        // directory.
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

ChildProcessResult RunChildProcess(const std::vector<std::string>& argv, const ChildProcessOptions& options) {
    ChildProcessResult result;
    if (argv.empty()) return result;
    CaptureFile out, err;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the list by this null; the other pointers borrow the strings of
    // `argv`, which outlive the call.
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& name : options.unsetEnv) unsetenv(name.c_str());
        for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out.fd, 1);
        dup2(err.fd, 2);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the exit handlers and stdio buffers copied
        // from the parent alone.
        _exit(127);
    }
    if (pid < 0) return result;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child and refreshes `status`, which then tells of a signal, so
            // exitCode becomes -1.
            waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(out.path);
    result.err = ReadAll(err.path);
    return result;
}

}  // namespace testsupport
