#pragma once
// Drives a running game from a script (--script FILE), one step a line; `#` starts a comment:
//
//   wait 1.5               advance game time by 1.5 s at the app's time step
//   tap 270 300            press and release at screen pixel (270, 300), origin bottom left
//   press Canvas/Main/Shop press and release the widget at that object path, at its centre
//   key back               the back key
//   clock +43200           move the wall clock forward by that many seconds
//   screenshot shot.png    write the current frame as PNG (needs a renderer)
//   dump state.json        write every preference key with its stored value as one JSON object
//   tree objects.json      write the scene's object tree as JSON (see ObjectTree below)
//   quit                   end the run (so does the end of the script)
//
// The whole script is read before the game starts, so a misspelt step fails at once. The steps
// start after the first frame. A step that cannot run is an error naming its line
// ("first.txt:4: ..."); the run then ends with a failure status.
//
// The runner installs an engine::OffsetClock as the wall clock while it lives, so `clock` moves
// what the game reads as now.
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
    enum class Kind { Wait, Tap, Press, Key, Clock, Screenshot, Dump, Tree, Quit };
    Kind kind = Kind::Quit;
    int line = 0;         // 1-based line of the script
    double seconds = 0;   // Wait: game time; Clock: wall-clock seconds forward
    glm::vec2 point{0};   // Tap: screen pixels
    std::string text;     // Press: object path; Key: key name; Screenshot, Dump, Tree: file
};

struct ScenarioScript {
    std::string fileName;  // as errors name it
    std::vector<ScenarioStep> steps;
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

    // `wallClock` is the clock the offset clock runs over (the system clock when null).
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
    engine::GameObject* FindObject(engine::Engine& engine, std::string_view path) const;

    ScenarioScript script_;
    ScenarioHost& host_;
    std::shared_ptr<engine::OffsetClock> clock_;
    size_t next_ = 0;           // the step now running
    Phase phase_ = Phase::Begin;
    double waitUntil_ = 0;      // Wait: the engine's unscaled time at which it ends
    glm::vec2 tapPoint_{0};
    bool started_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace app
