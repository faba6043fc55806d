#pragma once
// The game's process: sets up the player's data folder, the preference store and the assets,
// makes the engine, loads the scene and runs the frame loop, in a window or headless.
//
// Windowed: real frame time (times --time-scale), vsync (or a 60 Hz cap where the driver has
// none), input from the window fed to the engine, sound through SDL audio; a minimised window
// pauses the game and sleeps until it is restored. Headless: no window and no sound, fixed
// 1/60 s steps (times --time-scale) until --seconds of game time or --frames frames have run,
// then one summary line on stdout.
//
// Frame hooks run before every tick, in the order added; a hook that returns false ends the
// run (with the status given to Quit, 0 otherwise). A scenario runner drives the game from
// one: it injects input, reads state and ends the run with kExitError on a failed check.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/DataDirectoryLock.h"

#include "app/AppOptions.h"
#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"
#include "engine/input/InputEvent.h"

namespace engine {
class Engine;
struct SceneLoad;
}
namespace engine {
class OffsetClock;
}
namespace platform {
class EventPump;
class ImGuiLayer;
class Window;
}

namespace app {

enum ExitCode : int {
    kExitOk = 0,
    kExitError = 1,      // the scene, a script, the data folder or the preference store failed
    kExitUsage = 2,      // the command line or a file it names was refused; nothing was changed
    kExitNoDisplay = 3,  // no window could be opened
};

// The app is the host of the --script runner (app/ScenarioRunner.h), which runs before the
// frame hooks.
class App final : public ScenarioHost {
public:
    using FrameHook = std::function<bool(App&)>;

    explicit App(AppOptions options);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void AddFrameHook(FrameHook hook);
    // Runs to the end and returns the process's exit status. In the browser a windowed run
    // returns kExitOk once its frames are scheduled and goes on from the browser's frames
    // (platform/FrameLoop.h): the App must then outlive main().
    int Run();
    // Ends the run after the current frame with `exitCode`.
    void Quit(int exitCode = kExitOk);

    const AppOptions& options() const { return options_; }
    // Frames ticked so far.
    std::int64_t frame() const { return frame_; }
    // The engine, from the scene load until the run ends.
    engine::Engine& engine();
    // Hands raw input to the engine, as the window does.
    void FeedInput(const engine::InputEvent& event) override;
    // Draws the last frame again and writes it as PNG; needs the window.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override;
    // A developer overlay action (app/DevActions).
    bool RunDevAction(std::string_view action, std::string& error) override;
    // A left-button press or release through the window's event queue; needs the window.
    bool PostWindowClick(glm::vec2 pixel, bool down, std::string& error) override;
    // F1 through the window's event queue; needs the window.
    bool ToggleOverlay(std::string& error) override;
    // The window's frame statistics start again at the next frame.
    void RestartFrameStats() override;

private:
    using Clock = std::chrono::steady_clock;

    // A windowed run: open the window, its renderer and sound, and prepare the data and read
    // the scene document alongside; attach them to the engine; load the scene; then one WindowFrame after another until it returns false
    // (platform::RunFrames: a loop, or the browser's frames), and EndWindowed.
    struct WindowedRun;
    int RunWindowed();
    void EndWindowed(int status);
    int OpenWindow(WindowedRun& run);  // kExitOk, or the exit status of what failed
    // Once the display answers: opens the sound device and starts preparing the data and
    // reading the scene document alongside the window (WindowedRun::prepared).
    void PrepareAlongsideWindow(WindowedRun& run);
    void AttachWindow(WindowedRun& run);
    // One frame: events, hooks, tick, present, pacing. False when the run ends.
    bool WindowFrame(WindowedRun& run);
    void SetPaused(WindowedRun& run, bool paused);
    void SaveWindowScreenshot(platform::Window& window);
    void CountFrameTime(WindowedRun& run, Clock::time_point start, Clock::time_point ticked, Clock::time_point end);
    void PrintFrameStats(const WindowedRun& run) const;
    int RunHeadless();
    bool PrepareData();
    // Prepares the data folder, takes its lock and opens the store (restored from a backup
    // when it is damaged); false with the reason printed.
    bool OpenStore();
    int RunExport();
    int RunMonkey();
    int RunImport();
    // Loads options_.scene, from `document` when it was read before.
    bool LoadScene(engine::SceneLoad* document = nullptr);
    bool RunHooks();
    // False when the store still held changes it could not write.
    bool Finish();
    void PrintSummary(double gameSeconds) const;

    AppOptions options_;
    engine::DataDirectoryLock dataLock_;  // held from PrepareData until the run ends
    std::filesystem::path dataDir_;
    std::vector<FrameHook> hooks_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<ScenarioRunner> script_;
    std::unique_ptr<SessionRecorder> recorder_;     // --record
    std::shared_ptr<engine::OffsetClock> wallClock_;  // the wall clock the overlay moves, when no script runs
    platform::ImGuiLayer* overlay_ = nullptr;      // while a windowed run lasts, when ImGui could start
    platform::EventPump* pump_ = nullptr;          // while a windowed run lasts
    std::optional<glm::ivec2> scriptScreen_;       // the screen size the script's `screen` step names
    std::unique_ptr<WindowedRun> windowed_;         // while a windowed run lasts
    platform::Window* window_ = nullptr;  // while a windowed run lasts
    std::int64_t frame_ = 0;
    bool quit_ = false;
    int exitCode_ = kExitOk;
};

}  // namespace app
