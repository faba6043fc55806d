/*
 * Registers the game's command-line options with a CLI11 parser and binds them to the fields of
 * one AppOptions. Nothing is read here: the values arrive when the caller parses, so the bound
 * object must stay alive until then. The checks run during the parse, and a refused value becomes
 * a parse error. Options that rule each other out are linked through a pointer kept from the first
 * one's declaration, so that one has to be declared first.
 */
#include "app/AppOptions.h"

#include <cmath>

#include <CLI/CLI.hpp>

#include "sdk/ads/AdSimulator.h"

namespace app {
namespace {

// NaN and the infinities pass CLI11's range checks (every comparison with NaN is false).
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        double value = 0;
        // Text that is no number at all fails the cast and gets the same message as "nan"; an
        // empty result tells CLI11 that the value is accepted.
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value)) return "not a finite number: " + text;
        return {};
    },
    "FINITE");

// AppOptions takes an empty path to mean "not given", so an explicit empty argument is refused
// here rather than quietly standing for the default.
const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "an empty path names no folder" : std::string{}; }, "PATH");

}  // namespace

void AddAppOptions(CLI::App& cli, AppOptions& o) {
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for the player's files (default: $XDG_DATA_HOME/idlepark, else ~/.local/share/idlepark)")
        ->check(kNotEmpty);
    cli.add_option("--assets", o.assets, "Assets folder")->check(CLI::ExistingDirectory)->capture_default_str();
    cli.add_option("--scene", o.scene, "Scene to load, a path under the assets folder")->capture_default_str();
    // The callback runs only when the option is given, so the optional otherwise stays empty and
    // --seed 0 counts as a real seed, not as none.
    cli.add_option_function<std::uint32_t>("--seed", [&o](const std::uint32_t& seed) { o.seed = seed; },
                                           "Seed of the random generator, for a reproducible run");
    CLI::Option* headless =
        cli.add_flag("--headless", o.headless, "No window: fixed 1/60 s steps for --seconds of game time, as fast as it can");
    cli.add_option("--seconds", o.seconds, "Game time a headless run lasts (at most a year)")
        ->check(kFinite & CLI::Range(0.0, kMaxHeadlessSeconds))
        ->capture_default_str();
    cli.add_option("--screenshot", o.screenshot, "Write the frame as a PNG file after --frames frames, then exit")
        ->excludes(headless);
    // 0 is refused, so a 0 in the field can only mean that the option was not given; the
    // screenshot default of 10 is not filled in here.
    cli.add_option("--frames", o.frames, "Stop after this many frames (with --screenshot the default is 10)")
        ->check(CLI::PositiveNumber);
    // Up to 20: 20 x 1/60 s is the longest step the engine takes (1/3 s) without clamping it.
    cli.add_option("--time-scale", o.timeScale, "Multiplies the time every frame advances")
        ->check(kFinite & CLI::PositiveNumber & CLI::Range(0.0f, 20.0f))
        ->capture_default_str();
    cli.add_flag("--stats", o.stats, "Print when the first frame was shown and the mean frame time");
    cli.add_option("--monkey", o.monkey,
                   "Headless: play at random for SECONDS of game time (taps, buttons, back, clock jumps, restarts), "
                   "checking the game after every frame; --seed picks the run (docs/reliability.md)")
        ->check(kFinite & CLI::Range(0.0, kMaxHeadlessSeconds));
    cli.add_flag("--monkey-full-park", o.monkeyFullPark,
                 "With --monkey on a data folder without a saved game: start from a park with every habitat complete "
                 "and full of animals, and balances to spend");
    CLI::Option* exportOption =
        cli.add_option("--export", o.exportFile, "Write the whole saved game to FILE (a text file to keep), then exit")
            ->check(kNotEmpty);
    cli.add_option("--import", o.importFile,
                   "Replace the saved game with FILE (from --export) after checking all of it; the replaced state goes "
                   "to the backups. A bad file changes nothing and exits with status 2")
        ->check(kNotEmpty)
        ->excludes(exportOption);
    cli.add_option("--script", o.script,
                   "Run the steps of FILE against the game (wait, tap, press, click, down, move, up, drag, wheel, key, now, screen, clock, "
                   "dev, screenshot, dump, tree, stats, quit; "
                   "docs/scenario.md); a headless run lasts until the script ends");
    cli.add_option("--record", o.record,
                   "Write the session to FILE as a script that --script replays (with the same --seed, on a copy of "
                   "the starting data folder); the game then advances by fixed 1/60 s steps");
    // Only the error text of this trial parse is used; `o.ads` receives the raw string, which has
    // to be parsed again to get at its values.
    cli.add_option("--ads", o.ads,
                   "How the local ad server behaves, over the ad configuration: key=value,... with fill, error, "
                   "showfail, late (chances 0..1), load, open, watch (seconds), autoclose (seconds, < 0 never), item, "
                   "amount, adapter (docs/ads.md)")
        ->check([](const std::string& text) { return sdk::ads::ParseSimulatorOverrides(text).error; });
}

}  // namespace app
