#pragma once
// Runs a program to its end for tests that drive a whole process (the app binary, Xvfb):
// stdout and stderr are captured apart, the environment can be trimmed or extended, and a
// run that outlives its time limit is killed (a safety net, not a measurement).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ChildProcessOptions {
    std::vector<std::string> unsetEnv;             // removed from the child's environment
    std::map<std::string, std::string> setEnv;     // added or replaced
    int timeoutSeconds = 120;
};

struct ChildProcessResult {
    int exitCode = -1;      // the status passed to exit(); -1 when killed by a signal
    bool timedOut = false;
    std::string out;        // what it wrote to stdout
    std::string err;        // what it wrote to stderr
};

// `argv[0]` is a path, or a name looked up in PATH.
ChildProcessResult RunChildProcess(const std::vector<std::string>& argv, const ChildProcessOptions& options = {});

// The full path of `name` found in PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace testsupport
