// Frame time of the main scene (tick, draw, present) against the bare SDL2 + OpenGL
// program's clear-and-swap, in the same run, both in a 540 x 960 window. Each iteration runs
// both for 300 frames; the frames after the first are averaged by each program. The reported
// time is the game's mean frame; the counters give the medians of both, their ratio (game / bare) and
// both programs' peak memories.
//
// Runs on DISPLAY, or on a private Xvfb when DISPLAY is unset (Mesa's software rasteriser:
// the numbers are CPU-bound there).
#include <benchmark/benchmark.h>

#include "bench/WindowBenchSupport.h"

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
    windowbench::CompareWithBare(state, {.frames = "300",
                                         .measure = &windowbench::TimedRun::meanFrameMs,
                                         .bareCounter = "bare_frame_ms",
                                         .gameCounter = "game_frame_ms"});
}
BENCHMARK(BM_MainSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
