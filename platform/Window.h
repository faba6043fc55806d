#pragma once
// The game's window with its OpenGL context. One per process.
//
// Open tries an OpenGL 3.3 core context first, then OpenGL ES 3.0; the shaders are written so
// they compile as either (see GlslDialect). Sizes: `size()` is in window points, as input
// events report them; `drawableSize()` is in pixels, which is what the renderer and
// engine::Screen use (they differ on high-DPI screens).
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/Image.h"

struct SDL_Window;

namespace platform {

enum class GlslDialect { Core330, Es300 };

struct WindowConfig {
    std::string title = "idlepark";
    int width = 540;   // points; portrait by default
    int height = 960;
    bool vsync = true;
    bool multisample = true;  // 4x when the driver offers it
    // Called once SDL video has reached a display, before the window and its context are made
    // (the slow part of opening it): work that needs no window can start alongside.
    std::function<void()> displayReached;
    // Whether SDL_image is loaded ahead, alongside the GL libraries, for the first pictures.
    // Not where they all come from the picture cache (PictureCache::RasteriserKnown).
    bool preloadImageLibrary = true;
};

class Window {
public:
    struct OpenResult {
        std::unique_ptr<Window> window;
        std::string error;  // why there is no window: one line naming the reason
        explicit operator bool() const { return window != nullptr; }
    };

    // Initialises SDL video and opens the window. Without a display (no X11 or Wayland
    // server reachable) it fails rather than falling back to an invisible window; SDL's
    // offscreen driver is used only when SDL_VIDEODRIVER asks for it.
    static OpenResult Open(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    float dpi() const;  // of the display the window is on; 96 when unknown
    bool minimized() const;
    bool touchScreen() const;  // a touch device is attached
    GlslDialect dialect() const { return dialect_; }
    bool vsync() const { return vsync_; }
    const std::string& description() const { return description_; }  // GL version and renderer
    SDL_Window* handle() const { return window_; }

    // Shows the frame drawn since the last Present.
    void Present();
    // The frame drawn but not yet presented.
    Image ReadFrame() const;

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlslDialect dialect_ = GlslDialect::Core330;
    bool vsync_ = false;
    std::string description_;
};

}  // namespace platform
