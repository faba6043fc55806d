// Frame time of the main scene (tick, draw, present) against the bare SDL2 + OpenGL
// program's clear-and-swap, in the same run, both in a 540 x 960 window. Each iteration runs
// both for 300 frames; the frames after the first are averaged by each program. The reported
// time is the game's mean frame; the counters give both and their ratio (game / bare).
//
// Runs on DISPLAY, or on a private Xvfb when DISPLAY is unset (Mesa's software rasteriser:
// the numbers are CPU-bound there).
#include <benchmark/benchmark.h>

#include "bench/WindowBenchSupport.h"

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
    windowbench::Display display;
    if (display.name().empty()) {
        state.SkipWithError("no display: set DISPLAY or install Xvfb");
        return;
    }
    windowbench::ScratchData data;
    const std::string frames = "300";
    double bareTotal = 0, gameTotal = 0;
    for (auto _ : state) {
        windowbench::TimedRun bare = windowbench::RunTimed({IDLEPARK_BARE_WINDOW_PATH, "--frames", frames}, display.name());
        windowbench::TimedRun game =
            windowbench::RunTimed({IDLEPARK_APP_PATH, "--frames", frames, "--stats", "--data-dir", data.path()}, display.name());
        if (!bare.ok || !game.ok || bare.meanFrameMs <= 0 || game.meanFrameMs <= 0) {
            state.SkipWithError(("a run failed: " + (bare.ok ? game.output : bare.output)).c_str());
            return;
        }
        bareTotal += bare.meanFrameMs;
        gameTotal += game.meanFrameMs;
        state.SetIterationTime(game.meanFrameMs / 1000.0);
    }
    double n = double(state.iterations());
    state.counters["bare_frame_ms"] = bareTotal / n;
    state.counters["game_frame_ms"] = gameTotal / n;
    state.counters["ratio"] = gameTotal / bareTotal;
}
BENCHMARK(BM_MainSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
