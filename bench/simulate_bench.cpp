// `idlepark simulate` as a whole process: seven days of the active player (21 sessions of ten
// minutes, each a load of the main scene) from start to the written report. The goal is at
// most 60 s of wall time on one core; the process is single-threaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_SimulateActiveWeek(benchmark::State& state) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "idlepark-simulate-bench";
    const std::string command = "'" IDLEPARK_APP_PATH "' simulate --days 7 --player active --seed 1 --no-progress --out '" + out.string() +
                                "' > /dev/null";
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("idlepark simulate failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_SimulateActiveWeek)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
