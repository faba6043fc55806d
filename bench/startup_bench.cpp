// Time from process start to the first presented frame of the main scene, against a bare
// SDL2 + OpenGL program that opens a window and presents one cleared frame, in the same run.
// Each iteration starts both, one after the other; the reported time is the game's, and the
// counters give both means and their ratio (game / bare).
//
// Runs on DISPLAY, or on a private Xvfb when DISPLAY is unset.
#include <benchmark/benchmark.h>

#include "bench/WindowBenchSupport.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
    windowbench::Display display;
    if (display.name().empty()) {
        state.SkipWithError("no display: set DISPLAY or install Xvfb");
        return;
    }
    windowbench::ScratchData data;
    double bareTotal = 0, gameTotal = 0;
    for (auto _ : state) {
        windowbench::TimedRun bare = windowbench::RunTimed({IDLEPARK_BARE_WINDOW_PATH, "--frames", "1"}, display.name());
        windowbench::TimedRun game =
            windowbench::RunTimed({IDLEPARK_APP_PATH, "--frames", "1", "--stats", "--data-dir", data.path()}, display.name());
        if (!bare.ok || !game.ok) {
            state.SkipWithError(("a run failed: " + (bare.ok ? game.output : bare.output)).c_str());
            return;
        }
        bareTotal += bare.firstFrameMs;
        gameTotal += game.firstFrameMs;
        state.SetIterationTime(game.firstFrameMs / 1000.0);
    }
    double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / n;
    state.counters["game_ms"] = gameTotal / n;
    state.counters["ratio"] = gameTotal / bareTotal;
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
