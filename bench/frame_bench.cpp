// Frame time of the main scene (tick, draw, present) against the bare SDL2 + OpenGL
// program's clear-and-swap, in the same run, both in a 540 x 960 window. Each iteration runs
// both for 300 frames; the frames after the first are averaged by each program. The reported
// time is the game's mean frame; the counters give the medians of both, their ratio (game / bare),
// both programs' peak memories and the game's last frame's draw calls, triangles and UI items.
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

#include "bench/WindowBenchSupport.h"

// Last: Xlib's macros (None, True, Status, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
    windowbench::CompareWithBare(state, {.frames = "300",
                                         .measure = &windowbench::TimedRun::meanFrameMs,
                                         .bareCounter = "bare_frame_ms",
                                         .gameCounter = "game_frame_ms"});
}
BENCHMARK(BM_MainSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
