// What one durable SetString of a record-sized text costs through SqlitePrefs, against
// the floor for a durable write: the same bytes written to a file and fsync'ed, in the
// same folder. The folder is IDLEPARK_BENCH_DIR when set, else the system temp folder
// (point it at a real disk: a tmpfs makes fsync free and the ratio meaningless).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

// ~80 bytes, the size of the player record.
const std::string kRecord = R"({"lastStage":3,"buildLevel":12,"gold":1234567,"heart":89012,"jewel":345,"incubator":-1})";

class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("IDLEPARK_BENCH_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "idlepark-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

enum class Sync { Fsync, Fdatasync };

// Seconds per write of the record + sync, over `count` writes to one open file.
double SyncedWriteSeconds(const fs::path& file, Sync sync, int count) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (::pwrite(fd, kRecord.data(), kRecord.size(), 0) != ssize_t(kRecord.size())) std::abort();
        if ((sync == Sync::Fsync ? ::fsync(fd) : ::fdatasync(fd)) != 0) std::abort();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ::close(fd);
    return elapsed.count() / count;
}

void BM_FileWriteFsync(benchmark::State& state) {
    ScratchDir dir;
    const int fd = ::open((dir.Path() / "plain.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, kRecord.data(), kRecord.size(), 0));
        ::fsync(fd);
    }
    ::close(fd);
}
BENCHMARK(BM_FileWriteFsync)->Unit(benchmark::kMicrosecond);

// Opens a store in `dir` with the console log off; when it cannot, skips the benchmark and
// gives nothing.
std::unique_ptr<engine::SqlitePrefs> OpenStore(benchmark::State& state, const ScratchDir& dir) {
    engine::Debug::SetConsoleEnabled(false);
    engine::SqlitePrefs::OpenResult opened = engine::SqlitePrefs::Open(dir.Path() / engine::SqlitePrefs::kFileName);
    if (!opened) state.SkipWithError(opened.error.c_str());
    return std::move(opened.prefs);
}

// How many plain synced writes the baseline takes: as many as the benchmark ran, at most 1000.
int BaselineCount(const benchmark::State& state) { return std::min(int(state.iterations()), 1000); }

// Runs the benchmark loop over `write` and reports, per write: `<name>_us`; fsync_write_us,
// the floor for a durable write (the record written and fsync'ed in `dir`); and
// ratio = <name>_us / fsync_write_us.
template <class Write>
void MeasureAgainstFsync(benchmark::State& state, const ScratchDir& dir, const std::string& name, Write write) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) write();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = elapsed.count() / double(state.iterations());
    const double fsyncSeconds = SyncedWriteSeconds(dir.Path() / "plain.json", Sync::Fsync, BaselineCount(state));
    state.counters[name + "_us"] = seconds * 1e6;
    state.counters["fsync_write_us"] = fsyncSeconds * 1e6;
    state.counters["ratio"] = seconds / fsyncSeconds;
}

// Counters, per write: prefs_us, fsync_write_us and ratio (MeasureAgainstFsync);
// fdatasync_write_us for reference (SQLite syncs its WAL with fdatasync, which skips the
// file's time stamps).
void BM_SqlitePrefsSetString(benchmark::State& state) {
    ScratchDir dir;
    std::unique_ptr<engine::SqlitePrefs> prefs = OpenStore(state, dir);
    if (!prefs) return;
    // Each text differs from the last, as in the game: SQLite skips (and does not sync) a
    // write that leaves the page unchanged.
    std::string texts[2] = {kRecord, kRecord};
    texts[1][texts[1].find("1234567")] = '7';
    std::size_t n = 0;
    MeasureAgainstFsync(state, dir, "prefs", [&] { prefs->Set("UserData", texts[n++ & 1]); });
    const double fdatasyncSeconds = SyncedWriteSeconds(dir.Path() / "plain.json", Sync::Fdatasync, BaselineCount(state));
    state.counters["fdatasync_write_us"] = fdatasyncSeconds * 1e6;
}
BENCHMARK(BM_SqlitePrefsSetString)->Unit(benchmark::kMicrosecond);

// One currency change end to end, as a tap pays it: the store's update, the player record's
// JSON text and its durable write, against the same plain write + fsync (counter ratio).
void BM_CurrencyChangeEndToEnd(benchmark::State& state) {
    ScratchDir dir;
    std::unique_ptr<engine::SqlitePrefs> prefs = OpenStore(state, dir);
    if (!prefs) return;
    engine::Prefs::SetBackend(std::move(prefs));
    {
        engine::Engine engine;
        ZuData* store = engine::GameObject::Create("ZuData")->AddComponent<ZuData>();
        MeasureAgainstFsync(state, dir, "change", [&] { store->SaveGold(1); });
    }
    engine::Prefs::SetBackend(nullptr);
}
BENCHMARK(BM_CurrencyChangeEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
