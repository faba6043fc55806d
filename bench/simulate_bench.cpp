// `idlepark simulate` as a whole process, from start to the written report:
//   BM_SimulateActiveWeek   seven days of the active player (21 sessions of ten minutes, each a
//                           load of the main scene), with the plots and report.md
//   BM_SimulateNonstop      the nonstop player (the game never closed) for SIMULATE_BENCH_DAYS
//                           days (default 1; the CSV files only): counter seconds_per_day. The
//                           goal is seven days in at most 60 s, 8.6 s a day; `make bench` runs
//                           one day to stay within a few minutes, SIMULATE_BENCH_DAYS=7 the week.
// Both single-threaded; the goal is wall time on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double TimedRun(benchmark::State& state, const std::string& arguments) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "idlepark-simulate-bench";
    const std::string command = "'" IDLEPARK_APP_PATH "' simulate " + arguments + " --seed 1 --no-progress --out '" + out.string() + "' > /dev/null";
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("idlepark simulate failed");
            break;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(out);
    return seconds;
}

void BM_SimulateActiveWeek(benchmark::State& state) { TimedRun(state, "--days 7 --player active"); }
BENCHMARK(BM_SimulateActiveWeek)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_SimulateNonstop(benchmark::State& state) {
    const char* set = std::getenv("SIMULATE_BENCH_DAYS");
    const double days = set && std::atof(set) > 0 ? std::atof(set) : 1.0;
    const double seconds = TimedRun(state, "--days " + std::to_string(days) + " --player nonstop --no-plots");
    state.counters["days"] = days;
    state.counters["seconds_per_day"] = seconds / days;
}
BENCHMARK(BM_SimulateNonstop)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
