// The summary that `make bench` ends with: one table of measure | ours | reference | ratio,
// read from the JSON files the benchmark programs wrote (--benchmark_out).
//
//   bench_table results/*.json
//
// Each row takes the median aggregate of a benchmark when it ran repeated, else its one run.
// The window rows pair the game with the bare SDL2 + OpenGL program measured in the same run,
// interleaved (bench/WindowBenchSupport.h); the save-store row pairs SQLite with a plain write
// + fsync of the same bytes (prefs_bench). The rows without a program of ours to run against
// take their reference as a constant, named with its source below.
//
// A measure that is missing (a benchmark skipped, say for want of a display) prints "-".
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// break_infinity.js, the fastest JavaScript big-number library for idle games, on a desktop
// machine of this kind: the figures reported for it (operations per second), not run here.
constexpr double kBreakInfinityAddPerSecond = 1.7e7;
constexpr double kBreakInfinityMulPerSecond = 1.6e7;
constexpr double kBreakInfinityComparePerSecond = 6.0e7;
constexpr double kBreakInfinityToStringPerSecond = 8.5e6;
// A general-purpose engine running a 31-animal park of the same kind headless, measured on
// this machine class (one frame, µs).
constexpr double kGeneralEngineParkFrameUs = 80.0;
// The same engine and park with 1 000 and 10 000 animals (one frame, µs).
constexpr double kGeneralEngineParkFrame1000Us = 2350.0;
constexpr double kGeneralEngineParkFrame10000Us = 19900.0;

// Every benchmark run by its run name: the median aggregate when there is one.
std::map<std::string, json> ReadRuns(int argc, char** argv) {
    std::map<std::string, json> runs;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A counter's variation over zero values prints as NaN, which JSON has no word for.
        static const std::regex notANumber(R"(:\s*-?(nan|inf|infinity)\b)", std::regex::icase);
        json file = json::parse(std::regex_replace(text, notANumber, ": null"), nullptr, false);
        if (file.is_discarded() || !file.contains("benchmarks")) {
            std::fprintf(stderr, "bench_table: %s is not a benchmark result; skipped\n", argv[i]);
            continue;
        }
        for (const json& b : file["benchmarks"]) {
            const std::string name = b.value("run_name", b.value("name", ""));
            if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) continue;
            const std::string aggregate = b.value("aggregate_name", "");
            if (aggregate == "median" || (aggregate.empty() && !runs.contains(name))) runs[name] = b;
        }
    }
    return runs;
}

std::optional<double> Field(const std::map<std::string, json>& runs, const std::string& run, const std::string& field) {
    auto it = runs.find(run);
    if (it == runs.end() || !it->second.contains(field) || !it->second[field].is_number()) return std::nullopt;
    return it->second[field].get<double>();
}

// A benchmark's time per iteration in microseconds.
std::optional<double> Microseconds(const std::map<std::string, json>& runs, const std::string& run) {
    std::optional<double> t = Field(runs, run, "real_time");
    if (!t) return std::nullopt;
    const std::string unit = runs.at(run).value("time_unit", "ns");
    const double perUs = unit == "ns" ? 1e-3 : unit == "us" ? 1.0 : unit == "ms" ? 1e3 : 1e6;
    return *t * perUs;
}

struct Row {
    std::string measure;
    std::optional<double> ours, reference;
};

std::string Number(std::optional<double> v) {
    if (!v) return "-";
    char buffer[32];
    const double a = std::fabs(*v);
    if (a >= 1e6) std::snprintf(buffer, sizeof buffer, "%.3g", *v);
    else if (a >= 100) std::snprintf(buffer, sizeof buffer, "%.0f", *v);
    else std::snprintf(buffer, sizeof buffer, "%.3g", *v);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, json> runs = ReadRuns(argc, argv);
    const std::string startup = "BM_StartupToFirstFrame/iterations:5/manual_time";
    const std::string frame = "BM_MainSceneFrame/iterations:3/manual_time";
    const std::string hidden = "BM_HiddenWindowCpu/iterations:3/manual_time";
    const std::vector<Row> rows = {
        {"headless main-scene frame, no walkers (us)", Microseconds(runs, "Frame/0/iterations:300"), kGeneralEngineParkFrameUs},
        {"headless park frame, 31 animals (us)", Microseconds(runs, "Frame/31/iterations:300"), kGeneralEngineParkFrameUs},
        {"headless park frame, 1000 animals (us)", Microseconds(runs, "Frame/1000/iterations:300"), kGeneralEngineParkFrame1000Us},
        {"headless park frame, 10000 animals (us)", Microseconds(runs, "Frame/10000/iterations:300"), kGeneralEngineParkFrame10000Us},
        {"window frame at 540x960 (ms)", Field(runs, frame, "game_frame_ms"), Field(runs, frame, "bare_frame_ms")},
        {"window frame: draw calls", Field(runs, frame, "game_draw_calls"), std::nullopt},
        {"window frame: triangles", Field(runs, frame, "game_triangles"), std::nullopt},
        {"window frame: UI items", Field(runs, frame, "game_ui_items"), std::nullopt},
        {"hidden window CPU (%; ref: shown)", Field(runs, hidden, "hidden_cpu_percent"), Field(runs, hidden, "visible_cpu_percent")},
        {"start-up to first frame (ms)", Field(runs, startup, "game_ms"), Field(runs, startup, "bare_ms")},
        {"peak memory, window run (MB)", Field(runs, frame, "game_peak_mb"), Field(runs, frame, "bare_peak_mb")},
        {"save store write (us)", Field(runs, "BM_SqlitePrefsSetString", "prefs_us"),
         Field(runs, "BM_SqlitePrefsSetString", "fsync_write_us")},
        {"BigNumber add (ops/s)", Field(runs, "BM_BigNumberAdd", "items_per_second"), kBreakInfinityAddPerSecond},
        {"BigNumber multiply (ops/s)", Field(runs, "BM_BigNumberMultiply", "items_per_second"), kBreakInfinityMulPerSecond},
        {"BigNumber compare (ops/s)", Field(runs, "BM_BigNumberCompare", "items_per_second"), kBreakInfinityComparePerSecond},
        {"BigNumber ToString (ops/s)", Field(runs, "BM_BigNumberToString", "items_per_second"), kBreakInfinityToStringPerSecond},
    };
    std::printf("\n%-40s | %12s | %12s | %7s\n", "measure", "ours", "reference", "ratio");
    std::printf("%s\n", std::string(40 + 3 + 12 + 3 + 12 + 3 + 7, '-').c_str());
    for (const Row& r : rows) {
        std::optional<double> ratio;
        if (r.ours && r.reference && *r.reference != 0) ratio = *r.ours / *r.reference;
        std::printf("%-40s | %12s | %12s | %7s\n", r.measure.c_str(), Number(r.ours).c_str(), Number(r.reference).c_str(),
                    ratio ? (Number(ratio) + "x").c_str() : "-");
    }
    std::printf("\ntimes and memory: ratio = ours / reference, lower is better; ops/s: higher is better.\n"
                "references: the bare SDL2 + OpenGL window (bench/), a plain write + fsync of the same bytes,\n"
                "break_infinity.js's reported figures and a general-purpose engine's park frame (constants).\n");
    return 0;
}
