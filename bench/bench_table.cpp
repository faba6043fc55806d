// The summary that `make bench` ends with: one table of measure | workload | ours | reference |
// ratio | goal, read from the JSON files the benchmark programs and the peers wrote
// (--benchmark_out; the peers print the same shape, bench/run.sh).
//
//   bench_table results/*.json
//
// Every reference is measured in the same run as ours, on the same work: the Godot 3 peer on the
// park that park_bench exported, break_infinity.js on text_bench's values, the bare SDL2 +
// OpenGL window run interleaved with the game (bench/WindowBenchSupport.h), a plain write +
// fsync of the same bytes (prefs_bench). A measure that ran in several rounds (or repeated)
// takes the median of its rounds (of the median aggregates, where a program repeated it).
//
// A measure that is missing (a benchmark skipped, say for want of a display) prints "-".
#include <algorithm>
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

// Every benchmark's entries by run name, from every file: the median aggregates where a file
// has them, else its plain runs.
// What each benchmark that did not run said, by run name.
std::map<std::string, std::string> g_errors;

// Works in two steps: each file is first sorted into its own plain and median lists, then the
// chosen list is appended to the result, so rounds written to different files pile up under one
// run name. Failed benchmarks go into g_errors as a side effect, which main prints after the
// table.
std::map<std::string, std::vector<json>> ReadRuns(int argc, char** argv) {
    std::map<std::string, std::vector<json>> runs;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        // A file that cannot be opened gives empty text here, which fails to parse and is reported
        // and skipped below.
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A counter's variation over zero values prints as NaN, which JSON has no word for.
        static const std::regex notANumber(R"(:\s*-?(nan|inf|infinity)\b)", std::regex::icase);
        // The pattern swallows the colon, so the replacement puts it back: "cv": -nan becomes
        // "cv": null, which Field later passes over as not a number. With exceptions switched off,
        // bad JSON yields a discarded value instead of ending the program.
        json file = json::parse(std::regex_replace(text, notANumber, ": null"), nullptr, false);
        if (file.is_discarded() || !file.contains("benchmarks")) {
            std::fprintf(stderr, "bench_table: %s is not a benchmark result; skipped\n", argv[i]);
            continue;
        }
        // Declared inside the loop so that the choice between medians and plain runs is made per
        // file; medians in one file do not push out the plain runs of another.
        std::map<std::string, std::vector<json>> plain, medians;
        for (const json& b : file["benchmarks"]) {
            // Google Benchmark adds the aggregate's name to "name" (BM_X_median) but keeps
            // "run_name" the same for repetitions and aggregates, so run_name is what groups them.
            const std::string name = b.value("run_name", b.value("name", ""));
            // A failed entry carries no usable figures, so it is kept out of both lists. If a name
            // fails more than once, the last message stays.
            if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) {
                g_errors[name] = b.value("error_message", "");
                continue;
            }
            // Entries with any other aggregate, such as mean or stddev, match neither branch and
            // are dropped.
            const std::string aggregate = b.value("aggregate_name", "");
            if (aggregate == "median") medians[name].push_back(b);
            else if (aggregate.empty()) plain[name].push_back(b);
        }
        // Plain runs stand in only where the file has no median for that name. With repetitions of
        // 10, 12 and 20 and their median 12, just the 12 goes on.
        for (auto& [name, list] : plain)
            if (!medians.contains(name)) medians[name] = list;
        for (auto& [name, list] : medians) runs[name].insert(runs[name].end(), list.begin(), list.end());
    }
    return runs;
}

// Takes its own copy to sort. The list must not be empty; Field checks that before calling. {3, 1,
// 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using Runs = std::map<std::string, std::vector<json>>;

// The median over a benchmark's rounds of one field; "real_time" in microseconds.
std::optional<double> Field(const Runs& runs, const std::string& run, const std::string& field) {
    // The name must match exactly, including suffixes such as /iterations:3/manual_time. Changing
    // a benchmark's iteration count therefore changes its key, and the row here prints "-" until
    // its name is changed too.
    auto it = runs.find(run);
    if (it == runs.end()) return std::nullopt;
    std::vector<double> values;
    for (const json& b : it->second) {
        if (!b.contains(field) || !b[field].is_number()) continue;
        double v = b[field].get<double>();
        // Only real_time is converted; counters come back in whatever unit the benchmark stored.
        // 2.5 with unit "ms" becomes 2500, a missing unit counts as ns, and a unit other than ns,
        // us or ms is taken as seconds.
        if (field == "real_time") {
            const std::string unit = b.value("time_unit", "ns");
            v *= unit == "ns" ? 1e-3 : unit == "us" ? 1.0 : unit == "ms" ? 1e3 : 1e6;
        }
        values.push_back(v);
    }
    // No value is kept apart from a value of 0, so the table can show "-" for it.
    if (values.empty()) return std::nullopt;
    return Median(values);
}

// A goal: the ratio (or, with `absolute`, ours itself) at most or at least `bound`.
struct Goal {
    enum Kind { None, AtMost, AtLeast } kind = None;
    double bound = 0;
    bool absolute = false;
    std::string unit;  // for an absolute goal
};
Goal AtMost(double b) { return {Goal::AtMost, b}; }
Goal AtLeast(double b) { return {Goal::AtLeast, b}; }
Goal AtMostValue(double b, std::string unit) { return {Goal::AtMost, b, true, std::move(unit)}; }

// In sub-rows, those whose measure starts with two spaces, ours and reference may simply be two
// figures of the game. Rows built without a goal get Goal's default, None.
struct Row {
    std::string measure;
    std::string workload;
    std::optional<double> ours, reference;
    Goal goal;
};

// Three significant digits below 100, whole numbers from there up to a million, then three digits
// again: 0.12345 prints 0.123, 1234.6 prints 1235 and 2500000 prints 2.5e+06. Without the middle
// case 1234.6 would print as 1.23e+03.
std::string Number(std::optional<double> v) {
    if (!v) return "-";
    char buffer[32];
    const double a = std::fabs(*v);
    if (a >= 1e6) std::snprintf(buffer, sizeof buffer, "%.3g", *v);
    else if (a >= 100) std::snprintf(buffer, sizeof buffer, "%.0f", *v);
    else std::snprintf(buffer, sizeof buffer, "%.3g", *v);
    return buffer;
}

// With AtMost(1.3), ours 120 and reference 100, the ratio 1.2 gives "<= 1.3x met". With
// AtMostValue(2, "us") and ours 2.4 it gives "<= 2 us NOT MET".
std::string GoalText(const Row& r, std::optional<double> ratio) {
    const Goal& g = r.goal;
    if (g.kind == Goal::None) return "";
    char bound[48];
    std::snprintf(bound, sizeof bound, "%s %s%s", g.kind == Goal::AtMost ? "<=" : ">=", Number(g.bound).c_str(),
                  g.absolute ? (" " + g.unit).c_str() : "x");
    // An absolute goal is judged on ours alone, so it works in rows that have no reference.
    const std::optional<double> v = g.absolute ? r.ours : ratio;
    if (!v) return std::string(bound) + " (-)";
    // The bound itself counts as met. The comparison uses the unrounded numbers, so a value can
    // miss a bound that prints the same.
    const bool met = g.kind == Goal::AtMost ? *v <= g.bound : *v >= g.bound;
    return std::string(bound) + (met ? " met" : " NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const Runs runs = ReadRuns(argc, argv);
    std::vector<Row> rows;
    rows.push_back({"park frame, scene alone (us)", "main scene, 8 habitats, no walkers; no peer runs this", Field(runs, "Frame/0/iterations:150", "real_time"), std::nullopt});
    for (int n : {31, 1000, 10000}) {
        // The phase names below double as prefixes of the counters: "start" reads start_us and
        // start_walking from both programs.
        const std::string ours = "Park/" + std::to_string(n) + "/iterations:1/manual_time", godot = "GodotPark/" + std::to_string(n);
        for (const char* phase : {"start", "steady"}) {
            const std::string p = phase;
            const std::string window = p == "start" ? "frames 30-180 after all set off" : "frames 450-600 after all set off";
            rows.push_back({"park frame, " + std::to_string(n) + " animals, " + (p == "start" ? "from start" : "steady") + " (us)",
                            window + "; ref: Godot 3", Field(runs, ours, p + "_us"), Field(runs, godot, p + "_us"), AtMost(0.5)});
            rows.push_back({"  animals stepping a frame", "same frames; ref: Godot 3", Field(runs, ours, p + "_walking"), Field(runs, godot, p + "_walking")});
        }
    }
    const std::string drawList = "DrawList/10000/iterations:1/manual_time";
    rows.push_back({"frame with its draw list, 10000 animals (us/animal)", "null renderer, frames 450-600",
                    Field(runs, drawList, "us_per_animal"), std::nullopt, AtMostValue(2, "us")});
    rows.push_back({"  meshes in the list", "", Field(runs, drawList, "meshes"), std::nullopt});

    // Both times come from one benchmark entry, because CompareWithBare stores the bare program's
    // median beside the game's. Each call adds the timed row and two sub-rows.
    auto window = [&](const std::string& measure, const std::string& workload, const std::string& bench, std::optional<Goal> goal) {
        const std::string run = bench + "/iterations:3/manual_time";
        rows.push_back({measure + " (ms)", workload + "; ref: the bare window", Field(runs, run, "game_frame_ms"), Field(runs, run, "bare_frame_ms"),
                        goal.value_or(Goal{})});
        rows.push_back({"  draw calls / triangles", "its last frame", Field(runs, run, "game_draw_calls"), Field(runs, run, "game_triangles")});
        rows.push_back({"  meshes live / from the cached layer", "its last frame", Field(runs, run, "game_live_meshes"), Field(runs, run, "game_cached_meshes")});
    };
    window("window frame, title", "the title screen, frames 2-300", "BM_TitleFrame", std::nullopt);
    window("window frame, late park idle", "8 habitats, 31 animals, 3 s after the title", "BM_LateParkIdleFrame", AtMost(3));
    window("window frame, late park panned", "the camera dragged every frame, 3 s", "BM_LateParkPannedFrame", AtMost(4));
    window("window frame, popup opening", "the build popup opened and closed, 3 s", "BM_PopupOpeningFrame", AtMost(3));
    const std::string hidden = "BM_HiddenWindowCpu/iterations:3/manual_time";
    rows.push_back({"hidden window CPU (%)", "title screen; ref: the same window shown", Field(runs, hidden, "hidden_cpu_percent"),
                    Field(runs, hidden, "visible_cpu_percent")});
    const std::string startup = "BM_StartupToFirstFrame/iterations:5/manual_time";
    rows.push_back({"start-up to first frame (ms)", "new game; ref: the bare window", Field(runs, startup, "game_ms"), Field(runs, startup, "bare_ms"), AtMost(1.3)});
    rows.push_back({"peak memory, window run (MB)", "late park idle; ref: the bare window", Field(runs, "BM_LateParkIdleFrame/iterations:3/manual_time", "game_peak_mb"),
                    Field(runs, "BM_LateParkIdleFrame/iterations:3/manual_time", "bare_peak_mb"), AtMost(1.4)});
    rows.push_back({"save store write (us)", "one key; ref: write + fsync of the bytes", Field(runs, "BM_SqlitePrefsSetString", "prefs_us"),
                    Field(runs, "BM_SqlitePrefsSetString", "fsync_write_us")});
    const std::string values = "4096 pairs A, B; ref: break_infinity.js 2.2.0";
    rows.push_back({"BigNumber add (ops/s)", "A + B; " + values, Field(runs, "BM_BigNumberAdd", "items_per_second"),
                    Field(runs, "BreakInfinity/Add", "items_per_second"), AtLeast(1.5)});
    rows.push_back({"BigNumber multiply (ops/s)", "A x B (BigNumber x BigNumber); " + values, Field(runs, "BM_BigNumberMultiply", "items_per_second"),
                    Field(runs, "BreakInfinity/Multiply", "items_per_second"), AtLeast(1.5)});
    rows.push_back({"BigNumber multiply by a number (ops/s)", "A x 1.5, A x 7; " + values, Field(runs, "BM_BigNumberMultiplyNumber", "items_per_second"),
                    Field(runs, "BreakInfinity/MultiplyNumber", "items_per_second"), AtLeast(1.5)});
    rows.push_back({"BigNumber compare (ops/s)", "A < B; " + values, Field(runs, "BM_BigNumberCompare", "items_per_second"),
                    Field(runs, "BreakInfinity/Compare", "items_per_second"), AtLeast(3)});
    rows.push_back({"BigNumber ToString (ops/s)", "text of A; " + values, Field(runs, "BM_BigNumberToString", "items_per_second"),
                    Field(runs, "BreakInfinity/ToString", "items_per_second"), AtLeast(1.5)});
    std::optional<double> active = Field(runs, "BM_SimulateActiveWeek/iterations:1/manual_time", "real_time");
    // Field returned microseconds; 42000000 becomes 42 s. A missing measure is left empty and
    // prints "-".
    if (active) *active *= 1e-6;
    rows.push_back({"simulate 7 days, active player (s)", "idlepark simulate, whole process", active, std::nullopt});
    const std::string nonstop = "BM_SimulateNonstop/iterations:1/manual_time";
    rows.push_back({"simulate nonstop player (s per day of game)", "idlepark simulate; 7 days <= 60 s is 8.57 s a day", Field(runs, nonstop, "seconds_per_day"),
                    std::nullopt, AtMostValue(60.0 / 7.0, "s")});

    std::printf("\n%-52s | %-58s | %10s | %10s | %7s | %s\n", "measure", "workload", "ours", "reference", "ratio", "goal");
    std::printf("%s\n", std::string(52 + 3 + 58 + 3 + 10 + 3 + 10 + 3 + 7 + 3 + 16, '-').c_str());
    for (const Row& r : rows) {
        std::optional<double> ratio;
        // A missing or zero reference leaves the ratio empty, so its column stays blank and a
        // ratio goal reads "(-)".
        if (r.ours && r.reference && *r.reference != 0) ratio = *r.ours / *r.reference;
        const bool pair = r.measure.rfind("  ", 0) == 0;  // a sub-row: two figures side by side, no ratio
        std::printf("%-52s | %-58s | %10s | %10s | %7s | %s\n", r.measure.c_str(), r.workload.c_str(), Number(r.ours).c_str(), Number(r.reference).c_str(),
                    ratio && !pair ? (Number(ratio) + "x").c_str() : "", GoalText(r, ratio).c_str());
    }
    std::printf("\nratio = ours / reference: for times and memory lower is better, for ops/s higher is better.\n"
                "Sub-rows show two figures of ours side by side (draw calls | triangles, live | cached meshes), or ours | the peer's.\n"
                "Every reference was measured in this run on the same work; medians over the rounds (bench/run.sh).\n");
    if (!g_errors.empty()) {
        std::printf("\nnot measured (\"-\" above):\n");
        // Messages are cut to 200 characters because a failed window run passes on the program's
        // whole output.
        for (const auto& [name, message] : g_errors) std::printf("  %s: %s\n", name.c_str(), message.substr(0, 200).c_str());
    }
    // The status is 0 even when goals are missed or files were skipped; only the printed text
    // tells.
    return 0;
}
