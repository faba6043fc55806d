#pragma once
// Whole-process timing for the window benchmarks: a display to run on (the one in DISPLAY,
// else a private Xvfb started for the run) and a child program timed from fork to the line
// it prints once its first frame is presented. Both the game and the bare SDL2 + OpenGL
// program print such a line ("... first frame presented ...") and, after several frames,
// "... mean frame <ms> ms". CompareWithBare runs both in every iteration (interleaved) and
// reports the medians of the game's and the bare program's measures and peak memories.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#ifndef IDLEPARK_APP_PATH
#error "IDLEPARK_APP_PATH and IDLEPARK_BARE_WINDOW_PATH come from bench/CMakeLists.txt"
#endif

namespace windowbench {

// DISPLAY when set; otherwise an Xvfb server of its own (540 x 960, 24 bits) for the run.
class Display {
public:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "540x960x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t n = read(fds[0], buffer, sizeof(buffer) - 1);  // the display number, once it listens
        close(fds[0]);
        if (n > 0) name_ = ":" + std::string(buffer, size_t(n - (buffer[n - 1] == '\n' ? 1 : 0)));
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    const std::string& name() const { return name_; }  // empty: no display could be had

private:
    std::string name_;
    pid_t pid_ = -1;
};

struct TimedRun {
    bool ok = false;
    double firstFrameMs = 0;  // from fork to the first-frame line
    double meanFrameMs = 0;   // as the program reports it (0 when it does not)
    double peakMb = 0;        // the child's peak resident memory
    // The game's last frame as --stats counts it (0 when it does not print them).
    double drawCalls = 0, triangles = 0, uiItems = 0, meshes = 0, cachedMeshes = 0;
    std::string output;
};

// The number just before `label` in `text` ("... 12 draw calls ..."), 0 when there is none.
inline double NumberBefore(const std::string& text, const std::string& label) {
    size_t at = text.find(" " + label);
    if (at == std::string::npos) return 0;
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start < at ? std::atof(text.c_str() + start) : 0;
}

inline TimedRun RunTimed(const std::vector<std::string>& argv, const std::string& display) {
    TimedRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the same silent sound path on every machine
        dup2(fds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    bool seenFirst = false;
    for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) {
        run.output.append(buffer, size_t(n));
        if (!seenFirst && run.output.find("first frame presented") != std::string::npos) {
            seenFirst = true;
            run.firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = seenFirst && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (size_t at = run.output.find("mean frame "); at != std::string::npos) run.meanFrameMs = std::atof(run.output.c_str() + at + 11);
    run.drawCalls = NumberBefore(run.output, "draw calls");
    run.triangles = NumberBefore(run.output, "triangles");
    run.uiItems = NumberBefore(run.output, "UI items");
    run.meshes = NumberBefore(run.output, "meshes");
    run.cachedMeshes = NumberBefore(run.output, "from the cached layer");
    return run;
}

// A data folder of the benchmark's own, so runs never touch the player's files.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "idlepark-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchData() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// One comparison of the game with the bare program: the bare program runs `--frames frames`,
// the game the same (or, with `gameArgs`, those: a script, say) with --stats and a scratch data
// folder, and `measure` is the time compared. With `dataFrom`, each game run starts from a fresh
// copy of that data folder (a saved game).
struct Comparison {
    std::string frames;
    std::vector<std::string> gameArgs;
    std::filesystem::path dataFrom;
    double TimedRun::*measure = &TimedRun::firstFrameMs;
    std::string bareCounter;  // the counters of the two programs' median measures, in ms
    std::string gameCounter;
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration runs the bare program, then the game, on one display; the iteration time is
// the game's measure. Counters: the medians of both measures, ratio = game / bare of them,
// and the medians of both programs' peak memories (bare_peak_mb, game_peak_mb). A run that
// fails, or gives no measure, skips the benchmark with that run's output.
inline void CompareWithBare(benchmark::State& state, const Comparison& c) {
    Display display;
    if (display.name().empty()) {
        state.SkipWithError("no display: set DISPLAY or install Xvfb");
        return;
    }
    ScratchData data;
    std::vector<double> bareMeasures, gameMeasures, barePeaks, gamePeaks;
    TimedRun lastGame;
    std::vector<std::string> gameArgs = {IDLEPARK_APP_PATH, "--stats", "--data-dir", data.path() + "/data"};
    if (c.gameArgs.empty()) gameArgs.insert(gameArgs.end(), {"--frames", c.frames});
    gameArgs.insert(gameArgs.end(), c.gameArgs.begin(), c.gameArgs.end());
    for (auto _ : state) {
        if (!c.dataFrom.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(data.path() + "/data", ec);
            std::filesystem::copy(c.dataFrom, data.path() + "/data", std::filesystem::copy_options::recursive, ec);
            if (ec) {
                state.SkipWithError(("cannot copy the saved game: " + ec.message()).c_str());
                return;
            }
        }
        TimedRun bare = RunTimed({IDLEPARK_BARE_WINDOW_PATH, "--frames", c.frames}, display.name());
        TimedRun game = RunTimed(gameArgs, display.name());
        if (!bare.ok || !game.ok || bare.*c.measure <= 0 || game.*c.measure <= 0) {
            state.SkipWithError(("a run failed: " + (bare.ok ? game.output : bare.output)).c_str());
            return;
        }
        bareMeasures.push_back(bare.*c.measure);
        gameMeasures.push_back(game.*c.measure);
        barePeaks.push_back(bare.peakMb);
        gamePeaks.push_back(game.peakMb);
        state.SetIterationTime(game.*c.measure / 1000.0);
        lastGame = game;
    }
    const double bareMedian = Median(bareMeasures), gameMedian = Median(gameMeasures);
    state.counters[c.bareCounter] = bareMedian;
    state.counters[c.gameCounter] = gameMedian;
    state.counters["ratio"] = gameMedian / bareMedian;
    state.counters["bare_peak_mb"] = Median(barePeaks);
    state.counters["game_peak_mb"] = Median(gamePeaks);
    state.counters["game_draw_calls"] = lastGame.drawCalls;
    state.counters["game_triangles"] = lastGame.triangles;
    state.counters["game_ui_items"] = lastGame.uiItems;
    state.counters["game_cached_meshes"] = lastGame.cachedMeshes;
    state.counters["game_live_meshes"] = lastGame.meshes - lastGame.cachedMeshes;
}

}  // namespace windowbench
