#pragma once
// The developer overlay (F1 in the window): the frame's figures, the game's state with buttons
// that change it, and the active scene's object tree. It reads the engine and the game through
// their public interfaces and changes the game only through DevActions. It draws with Dear
// ImGui over the game's frame (platform::ImGuiLayer), so a headless run has none.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
namespace platform {
class ImGuiLayer;
struct RenderStats;
}  // namespace platform

namespace app {

class DevOverlay {
public:
    explicit DevOverlay(platform::ImGuiLayer& layer) : layer_(layer) {}

    // Told each currency or popup button's action in DevActions' text form (the recorder
    // writes it as a `dev` step). The clock buttons are seen on the clock itself.
    std::function<void(const std::string&)> onAction;

    // Every frame, shown or not, so the graph holds the last seconds when it opens.
    void NoteFrame(double milliseconds);
    // Draws the overlay when it is shown; after the game's tick and draw, before presenting.
    void Draw(engine::Engine& engine, const platform::RenderStats& stats);

private:
    void DrawFrame(engine::Engine& engine, const platform::RenderStats& stats);
    void DrawGame();
    void DrawScene(engine::Engine& engine);
    void DrawObject(const engine::GameObject& go);

    platform::ImGuiLayer& layer_;
    static constexpr int kFrames = 300;  // 5 s at 60 Hz
    std::array<float, kFrames> frameMs_{};
    int nextFrame_ = 0;
    int popupKind_ = 1;
    std::string lastAction_;  // what the last button did, shown under the buttons
};

}  // namespace app
