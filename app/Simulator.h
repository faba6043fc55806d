#pragma once
// `idlepark simulate`: plays the real game headless as a modelled player for days of game
// time and writes a report (timeline.csv, milestones.csv, plots, report.md) to --out.
//
// Each session is a whole run of the app (app/App.h) on one temporary data folder: the main
// scene loads, the player taps and presses what is on screen, the run ends and the store is
// closed; between sessions the wall clock moves on to the next session's start, as for a
// person who closes the game. The player acts only through input (taps on screen pixels and
// on widgets found by their object paths); what the report records is read from the state
// the game holds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// How a modelled player plays.
struct PlayerProfile {
    std::string name;
    std::vector<double> sessionStarts;  // hours after the start of each day
    double sessionSeconds = 0;          // game time a session lasts
    double tapsPerSecond = 0;           // the pace of its taps
    double shopEvery = 0;               // seconds between looks into the build popup
};

// "active", "idle" or "nonstop"; nothing for any other name.
std::optional<PlayerProfile> FindPlayer(const std::string& name);
// The names FindPlayer knows, for messages.
std::string PlayerNames();

struct SimulationOptions {
    double days = 7;
    std::uint32_t seed = 1;
    std::string player = "active";
    std::filesystem::path tables;  // empty: the assets' own tables
    std::filesystem::path out = "simulation";
    std::filesystem::path assets = IDLEPARK_DEFAULT_ASSETS;
    double step = 1.0 / 12.0;      // game seconds per frame
    bool progress = true;          // the progress bar, when stderr is a terminal
    bool plots = true;             // PNG plots and report.md besides the CSV files
};

// One row of the timeline: the state at a game minute.
struct TimelineRow {
    std::int64_t minute = 0;
    bool open = false;  // the game was running in this minute
    std::int64_t gold = 0, hearts = 0, jewels = 0;
    std::vector<int> groundLevels, animalLevels;  // one per habitat
    int animals = 0;
    std::int64_t goldPerHour = 0, heartsPerHour = 0, jewelsPerHour = 0;  // earned in the hour before
};

struct Milestone {
    std::string name;
    std::optional<double> seconds;  // game time since the first session started; none: not reached
};

struct SimulationResult {
    std::vector<TimelineRow> timeline;
    std::vector<Milestone> milestones;
    int sessions = 0;
    double wallSeconds = 0;
};

// Runs the simulation and writes the report. Returns the exit status (0, or 1 when the game or
// the report failed, with a line on stderr).
int Simulate(const SimulationOptions& options, SimulationResult* result = nullptr);

// The `simulate` command line (argv[0] is "simulate"): exit status 0, 1 when the run failed, 2
// for bad arguments (unknown player, negative days, missing tables, ...).
int RunSimulateCommand(int argc, char** argv);

// Writes the plots and report.md for a result; false with `error`.
bool WriteSimulationReport(const SimulationOptions& options, const SimulationResult& result, std::string& error);

}  // namespace app
