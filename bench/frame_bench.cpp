// Frame time of the game (tick, draw, present) against the bare SDL2 + OpenGL program's
// clear-and-swap, in the same run, both in a 540 x 960 window, in the scenes players spend their
// time in:
//   BM_TitleFrame           the title screen of a new game, frames 2-300
//   BM_LateParkIdleFrame    a late park (all eight habitats built, the park's 31 places filled),
//                           3 s after the title has been pressed away
//   BM_LateParkPannedFrame  the same park with the camera dragged up and down every frame, 3 s
//   BM_PopupOpeningFrame    the same park with the build popup opened and closed, 3 s
// The late park is a saved game the benchmark writes in the export format and imports with the
// app's own --import (which checks it as a whole), once a run; every game run starts from a
// fresh copy of it. A script presses the title, waits, and starts --stats' count with `stats`.
// Each iteration runs the bare program for 180 frames (300 for the title), then the game; the
// frames after the first are averaged by each program. The reported time is the game's mean
// frame; the counters give the medians of both, their ratio (game / bare), both programs' peak
// memories and the game's last frame's draw calls, triangles, UI items and meshes (live, and
// from the cached layer of the world).
//
// Then the CPU the game uses while its window shows and while it is hidden.
//
// Runs on DISPLAY, or on a private Xvfb when DISPLAY is unset (Mesa's software rasteriser:
// the numbers are CPU-bound there).
#include <benchmark/benchmark.h>

#include <poll.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/WindowBenchSupport.h"

// Last: Xlib's macros (None, True, Status, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

void BM_TitleFrame(benchmark::State& state) {
    windowbench::CompareWithBare(state, {.frames = "300",
                                         .measure = &windowbench::TimedRun::meanFrameMs,
                                         .bareCounter = "bare_frame_ms",
                                         .gameCounter = "game_frame_ms"});
}
BENCHMARK(BM_TitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The late park as the export format writes it: every habitat built to its last part (five
// parts each), the newest stage past the last, and the 31 animals the habitats have places for,
// kinds spread over the stages as a long game collects them.
std::string LateParkExport() {
    using nlohmann::json;
    auto text = [](const json& record) { return json{{"text", record.dump()}}; };
    json stages = json::array(), animals = json::array();
    for (int i = 0; i < 8; ++i) stages.push_back({{"idx", i}, {"glevel", 5}, {"clevel", 1}});
    for (int i = 0; i < 31; ++i) animals.push_back({{"idx", i % 8}, {"chaIdx", (i / 8) % 3}});
    const json user = {{"lastStage", 8}, {"buildLevel", 5}, {"gold", 0}, {"heart", 0}, {"jewel", 0}, {"incubator", -1}};
    return json{{"format", "idlepark saved game"},
                {"version", 1},
                {"exported", "2026-12-25T03:40:00Z"},
                {"values", {{"UserData", text(user)}, {"StageData", text({{"mainInfo", stages}})}, {"CharacterData", text({{"mainInfo", animals}})}}}}
        .dump();
}

// A data folder holding the late park, made once a run through the app's --import.
class LatePark {
public:
    LatePark() {
        const std::string file = scratch_.path() + "/late-park.json";
        std::ofstream(file) << LateParkExport();
        const std::string command = "'" IDLEPARK_APP_PATH "' --data-dir '" + folder().string() + "' --import '" + file + "' > /dev/null";
        ok_ = std::system(command.c_str()) == 0;
    }
    bool ok() const { return ok_; }
    std::filesystem::path folder() const { return std::filesystem::path(scratch_.path()) / "data"; }
    std::string Script(const std::string& name, const std::string& steps) const {
        const std::string path = scratch_.path() + "/" + name + ".txt";
        std::ofstream(path) << "press Canvas/Title\nwait 2\nstats\n" << steps << "quit\n";
        return path;
    }

private:
    windowbench::ScratchData scratch_;
    bool ok_ = false;
};

const LatePark& TheLatePark() {
    static const LatePark park;
    return park;
}

void LateParkFrame(benchmark::State& state, const std::string& name, const std::string& steps) {
    const LatePark& park = TheLatePark();
    if (!park.ok()) {
        state.SkipWithError("the late park could not be imported");
        return;
    }
    windowbench::CompareWithBare(state, {.frames = "180",
                                         .gameArgs = {"--script", park.Script(name, steps)},
                                         .dataFrom = park.folder(),
                                         .measure = &windowbench::TimedRun::meanFrameMs,
                                         .bareCounter = "bare_frame_ms",
                                         .gameCounter = "game_frame_ms"});
}

void BM_LateParkIdleFrame(benchmark::State& state) { LateParkFrame(state, "idle", "wait 3\n"); }
BENCHMARK(BM_LateParkIdleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Up and down the park, the pointer moving every frame.
void BM_LateParkPannedFrame(benchmark::State& state) {
    LateParkFrame(state, "panned", "drag 270 300 270 700 0.75\ndrag 270 700 270 300 0.75\ndrag 270 300 270 700 0.75\ndrag 270 700 270 300 0.75\n");
}
BENCHMARK(BM_LateParkPannedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The build popup opens (its tween runs), stays a moment and closes, three times.
void BM_PopupOpeningFrame(benchmark::State& state) {
    std::string steps;
    for (int i = 0; i < 3; ++i) steps += "press Canvas/Main/Bottom/Build/Button\nwait 0.6\npress Canvas/Popups/PopupBuild/Close\nwait 0.35\n";
    LateParkFrame(state, "popup", steps);
}
BENCHMARK(BM_PopupOpeningFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The CPU time (user + system, every thread) a process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t end = line.rfind(')');  // the command name may hold spaces
    if (end == std::string::npos) return 0;
    std::istringstream fields(line.substr(end + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt: fields 3 to 13
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// The top-level window of process `pid` (by the _NET_WM_PID SDL sets), 0 when there is none.
Window WindowOf(::Display* x, pid_t pid) {
    Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
            data && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// Reads the child's output until `text` shows (empty: until its end) or `seconds` pass; false
// when the time ran out or the output ended first.
bool ReadUntil(int fd, std::string& output, const std::string& text, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (text.empty() || output.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return text.empty();
        output.append(buffer, size_t(n));
    }
    return true;
}

// The game runs in its window until it is told to quit: its CPU use (all threads, as a
// percentage of one core) is measured over a few seconds while the window shows, then over as
// many after the window is unmapped (hidden, as a window manager does when it minimises it).
// The iteration time is the hidden span; counters: visible_cpu_percent, hidden_cpu_percent
// (medians).
void BM_HiddenWindowCpu(benchmark::State& state) {
    windowbench::Display display;
    if (display.name().empty()) {
        state.SkipWithError("no display: set DISPLAY or install Xvfb");
        return;
    }
    ::Display* x = XOpenDisplay(display.name().c_str());
    if (!x) {
        state.SkipWithError("cannot open the display");
        return;
    }
    constexpr double kSeconds = 3;
    const auto span = std::chrono::duration<double>(kSeconds);
    windowbench::ScratchData data;
    std::vector<double> visible, hidden;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.name().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            dup2(fds[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(IDLEPARK_APP_PATH, IDLEPARK_APP_PATH, "--stats", "--data-dir", data.path().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string output;
        bool started = ReadUntil(fds[0], output, "first frame presented", 60);
        Window window = started ? WindowOf(x, pid) : 0;
        if (window) {
            std::this_thread::sleep_for(std::chrono::seconds(1));  // past the first frames' work
            double before = CpuSeconds(pid);
            std::this_thread::sleep_for(span);
            visible.push_back(100 * (CpuSeconds(pid) - before) / kSeconds);
            XUnmapWindow(x, window);
            XFlush(x);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            before = CpuSeconds(pid);
            std::this_thread::sleep_for(span);
            hidden.push_back(100 * (CpuSeconds(pid) - before) / kSeconds);
            state.SetIterationTime(kSeconds);
        }
        kill(pid, SIGTERM);
        if (!ReadUntil(fds[0], output, "", 20)) kill(pid, SIGKILL);  // until the game has ended
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        if (!window) {
            state.SkipWithError(("the game's window was not found: " + output).c_str());
            break;
        }
    }
    XCloseDisplay(x);
    state.counters["visible_cpu_percent"] = windowbench::Median(visible);
    state.counters["hidden_cpu_percent"] = windowbench::Median(hidden);
}
BENCHMARK(BM_HiddenWindowCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
