#pragma once
// What the command line sets. main() fills it through AddAppOptions and hands it to App.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace app {

struct AppOptions {
    std::filesystem::path dataDir;                 // empty: the default data directory
    std::filesystem::path assets = IDLEPARK_DEFAULT_ASSETS;
    std::string scene = "scenes/Main";
    std::optional<std::uint32_t> seed;             // none: the engine's own seeding
    bool headless = false;                         // no window, fixed time step
    double seconds = 3;                            // headless: game time to run
    std::filesystem::path screenshot;              // empty: none
    int frames = 0;                                // > 0: stop after this many frames
    float timeScale = 1;                           // multiplies the time each frame advances
    bool stats = false;                            // report first-frame and frame times
    std::filesystem::path script;                  // empty: none; else steps run against the game
    std::filesystem::path record;                  // empty: none; else the session is written there as a script
    std::string ads;                               // overrides of the ad simulator ("fill=0.5,load=2")
    bool summary = true;                           // headless: the summary line at the end
    double monkey = 0;                             // > 0: the monkey plays that much game time (headless)
    bool monkeyFullPark = false;                   // the monkey starts an empty data folder on a full park
    std::filesystem::path exportFile;              // --export: write the saved state there, then exit
    std::filesystem::path importFile;              // --import: replace the saved state with it, then exit
};

// The longest headless run --seconds asks for: a year of game time.
inline constexpr double kMaxHeadlessSeconds = 365.0 * 24 * 3600;

// The frame a screenshot is taken at when --frames is not given.
inline constexpr int kDefaultScreenshotFrames = 10;

void AddAppOptions(CLI::App& cli, AppOptions& options);

}  // namespace app
