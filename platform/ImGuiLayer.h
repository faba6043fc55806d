#pragma once
// Dear ImGui in the game's window: the context, its SDL2 and OpenGL 3 backends, and the rule
// for who gets the window's input while the developer overlay is shown.
//
// The layer is hidden at first; F1 shows and hides it. While it is shown, ImGui sees every
// event, and the events it wants (the pointer over one of its windows, typing into a field)
// are kept from the game. A mouse button the game saw go down is released to the game too, so
// the game never keeps a button held that the overlay swallowed.
//
// Frames: BeginFrame, then ImGui:: calls, then EndFrame, after the game has drawn and before
// the window presents. DrawAgain draws the last frame's overlay once more (for a screenshot).
#include <memory>
#include <string>

union SDL_Event;

namespace platform {

class Window;

class ImGuiLayer {
public:
    // Needs the window's OpenGL context to be current (nothing, with `error`, without one).
    // ImGui itself (its context and backends) starts when the layer is first shown; where it
    // cannot draw in the window, that logs why once and the layer stays hidden.
    static std::unique_ptr<ImGuiLayer> Create(Window& window, std::string& error);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // True when the event is the layer's own (F1, or input ImGui wants); the game must not get it.
    bool Filter(const SDL_Event& event);
    bool visible() const { return visible_; }
    void SetVisible(bool visible);

    void BeginFrame();
    void EndFrame();
    void DrawAgain();

    // Puts an F1 press and release in the window's event queue, as the keyboard would.
    static void PostToggleKey();

private:
    ImGuiLayer() = default;
    bool Start();  // ImGui and its backends, once; false where they cannot start

    Window* window_ = nullptr;
    bool visible_ = false;
    bool started_ = false, failed_ = false;  // ImGui's context and backends
    bool inFrame_ = false;
    bool drawn_ = false;       // a frame has been rendered since the layer was shown
    unsigned gameButtons_ = 0; // mouse buttons the game saw go down and not yet up (bit per button)
};

}  // namespace platform
