#pragma once
// Drives a running game from a script (--script FILE), one step a line; `#` starts a comment:
//
//   wait 1.5               advance game time by 1.5 s at the app's time step
//   tap 270 300            press and release at screen pixel (270, 300), origin bottom left
//   press Canvas/Main/Shop press and release the widget at that object path, at its centre
//   click 270 300          a tap through the window's event queue (the developer overlay sees it first)
//   down 270 300           the left button goes down there (and stays down)
//   move 300 320           the pointer moves there
//   up 300 320             the left button comes up there
//   drag 270 300 270 500 0.5  down at the first point, moved to the second over 0.5 s, up
//   wheel 1                the mouse wheel by that many steps (positive away from the user)
//   key back               the back key (key f1: shows or hides the developer overlay)
//   now 2026-12-25T03:00:00Z +09:00  the first step only: the wall clock starts there (UTC, and
//                          the local offset) and runs with game time, so a replay reads the
//                          same times
//   screen 540 960         before every step but now: the screen size the script's pixels
//                          mean (a headless run takes it; a window of another size fails)
//   clock +43200           move the wall clock forward by that many seconds
//   dev gold +1000         what a developer overlay button does (gold, heart, jewel, popup KIND)
//   screenshot shot.png    write the current frame as PNG (needs a renderer)
//   dump state.json        write every preference key with its stored value as one JSON object
//   tree objects.json      write the scene's object tree as JSON (see ObjectTree below)
//                          (for both, the file "-" is standard output: the JSON on one line)
//   stats                  --stats counts the frames from here on (a benchmark's window)
//   quit                   end the run (so does the end of the script)
//
// The whole script is read before the game starts, so a misspelt step fails at once. The steps
// start after the first frame. A step that cannot run is an error naming its line
// ("first.txt:4: ..."); the run then ends with a failure status.
//
// The runner installs an engine::OffsetClock as the wall clock while it lives, so `clock` moves
// what the game reads as now.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/input/InputEvent.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

struct ScenarioStep {
    enum class Kind { Wait, Tap, Press, Click, Down, Move, Up, Drag, Wheel, Key, Now, Screen, Clock, Dev, Screenshot, Dump, Tree, Stats, Quit };
    Kind kind = Kind::Quit;
    int line = 0;         // 1-based line of the script
    double seconds = 0;   // Wait: game time; Clock: wall-clock seconds forward; Drag: its length
    glm::vec2 point{0};   // Tap, Click, Down, Move, Up, Drag (where it starts): screen pixels
    glm::vec2 to{0};      // Drag: where it ends
    float wheel = 0;      // Wheel: steps
    std::int64_t utcMicros = 0;  // Now: the UTC start, Unix microseconds
    int localOffset = 0;  // Now: local time minus UTC, seconds
    glm::ivec2 screen{0}; // Screen: the screen's size in pixels
    std::string text;     // Press: object path; Key: key name; Dev: the action; Screenshot, Dump, Tree: file
};

struct ScenarioScript {
    std::string fileName;  // as errors name it
    std::vector<ScenarioStep> steps;
    // The size a `screen` step names, or nothing.
    std::optional<glm::ivec2> ScreenSize() const;
};

// The result of reading a script: the script, or the error naming the line.
struct ScenarioParse {
    std::optional<ScenarioScript> script;
    std::string error;
    explicit operator bool() const { return script.has_value(); }
};

// What the runner needs from the app that runs the game.
class ScenarioHost {
public:
    virtual ~ScenarioHost() = default;
    // Hands raw input to the engine, as the window does.
    virtual void FeedInput(const engine::InputEvent& event) = 0;
    // Writes the frame last drawn as a PNG file; false with `error` when it cannot (no
    // renderer, or the file cannot be written).
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
    // Runs a developer overlay action ("gold +1000", "popup PopupShop"); false with `error`.
    virtual bool RunDevAction(std::string_view action, std::string& error) {
        error = "the developer actions need the app";
        return false;
    }
    // Puts a left-button press or release at `pixel` in the window's event queue; false with
    // `error` without a window.
    virtual bool PostWindowClick(glm::vec2 pixel, bool down, std::string& error) {
        error = "needs a window: click goes through the window's event queue; tap gives the game a tap without one";
        return false;
    }
    // --stats counts the frames from the next one on (the frames before are left out of its
    // means); nothing without --stats.
    virtual void RestartFrameStats() {}
    // Shows or hides the developer overlay as F1 does; false with `error` without a window.
    virtual bool ToggleOverlay(std::string& error) {
        error = "needs a window: the developer overlay is part of the window, not of a --headless run";
        return false;
    }
};

// The object tree as the `tree` step writes it: an array with one entry per object, the active
// scene's objects first and then those that survive scene changes, each parent before its
// children in hierarchy order, inactive objects included:
//
//   {"path": "Canvas/Main/Shop", "active": true, "components": ["Image", "Button"],
//    "position": [x, y, z], "rect": {"x": .., "y": .., "width": .., "height": ..}, "text": ".."}
//
// `active` is whether the object is active in the hierarchy; `components` are the registered
// type names (a demangled C++ name for an unregistered type); `position` is the world position
// (screen pixels under a screen canvas). `rect` (the screen rectangle in pixels, origin bottom
// left) is there for objects with a RectTransform, `text` for objects with a Text.
nlohmann::ordered_json ObjectTree(engine::Engine& engine);

class ScenarioRunner {
public:
    static ScenarioParse Parse(std::string_view text, std::string fileName);
    static ScenarioParse Load(const std::filesystem::path& file);

    // `wallClock` is the clock the offset clock runs over: when null, the system clock, or the
    // clock a leading `now` step starts (see SessionClock).
    ScenarioRunner(ScenarioScript script, ScenarioHost& host, std::shared_ptr<engine::ClockSource> wallClock = nullptr);
    ~ScenarioRunner();  // puts the system clock back, unless another clock has been installed since
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Called before every tick of `engine`. True while the script runs; false once it has ended
    // (quit, the end of the script, or a failed step: see failed()).
    bool Frame(engine::Engine& engine);

    bool finished() const { return finished_; }
    bool failed() const { return !error_.empty(); }
    // "<file>:<line>: <what went wrong>" for a failed step.
    const std::string& error() const { return error_; }
    const engine::OffsetClock& wallClock() const { return *clock_; }

private:
    enum class Phase { Begin, Holding, Released };

    // Runs the current step as far as it goes this frame; true when it has completed.
    bool Advance(engine::Engine& engine, const ScenarioStep& step);
    bool BeginTap(const ScenarioStep& step, glm::vec2 point);
    bool ContinueTap(const ScenarioStep& step);
    bool Fail(const ScenarioStep& step, const std::string& message);
    // Writes `json` to the step's file, or as one line on standard output when the file is "-".
    bool WriteJson(const ScenarioStep& step, std::string_view word, const nlohmann::ordered_json& json, int indent);
    engine::GameObject* FindObject(engine::Engine& engine, std::string_view path) const;

    ScenarioScript script_;
    ScenarioHost& host_;
    std::shared_ptr<engine::OffsetClock> clock_;
    size_t next_ = 0;           // the step now running
    Phase phase_ = Phase::Begin;
    double waitUntil_ = 0;      // Wait: the engine's unscaled time at which it ends
    glm::vec2 tapPoint_{0};
    glm::vec2 pointer_{0};      // where the runner last put the pointer (wheel steps act there)
    double dragStart_ = 0;      // Drag: the engine's unscaled time at which it went down
    bool started_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace app
