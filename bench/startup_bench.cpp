// Time from process start to the first presented frame of the main scene, against a bare
// SDL2 + OpenGL program that opens a window and presents one cleared frame, in the same run.
// Each iteration starts both, one after the other; the reported time is the game's, and the
// counters give the medians of both and their ratio (game / bare).
//
// Runs on DISPLAY, or on a private Xvfb when DISPLAY is unset.
#include <benchmark/benchmark.h>

#include "bench/WindowBenchSupport.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
    windowbench::CompareWithBare(state, {.frames = "1",
                                         .measure = &windowbench::TimedRun::firstFrameMs,
                                         .bareCounter = "bare_ms",
                                         .gameCounter = "game_ms"});
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
