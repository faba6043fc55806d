#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <SDL2/SDL.h>
#include "platform/GlApi.h"

#include "platform/ImageLibrary.h"
#include "platform/QuietStderr.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {
namespace {

struct ContextAttempt {
    GlslDialect dialect;
    bool multisample;
    // Eight bits of alpha in the window's buffer, kept opaque by the renderer: with it the
    // renderer's cached world layer is copied in and out of the window as plain memory.
    bool alpha = false;
};

const char* EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// SDL picks its offscreen or dummy driver when no display server answers: a window nobody
// sees. Those count only when SDL_VIDEODRIVER names them.
bool IsInvisibleDriver(const char* driver) {
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return !(wanted && std::strstr(wanted, driver));
}

void SetContextAttributes(const ContextAttempt& a) {
    SDL_GL_ResetAttributes();
    if (a.dialect == GlslDialect::Core330) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisample ? 4 : 0);
}

bool ContextIsUsable(GlslDialect dialect) {
#ifdef __EMSCRIPTEN__
    return dialect == GlslDialect::Es300;  // the context is WebGL 2
#else
    int version = epoxy_gl_version();
    if (dialect == GlslDialect::Core330) return epoxy_is_desktop_gl() && version >= 33;
    return !epoxy_is_desktop_gl() && version >= 30;
#endif
}

bool IsSoftwareRenderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

// The configured size; where the display's usable area is smaller, shrunk to 90% of it,
// keeping the shape.
glm::ivec2 FitToDisplay(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {width, height};
    if (width <= usable.w && height <= usable.h) return {width, height};
    float scale = 0.9f * std::min(float(usable.w) / float(width), float(usable.h) / float(height));
    return {std::max(1, int(float(width) * scale)), std::max(1, int(float(height) * scale))};
}

#ifndef __EMSCRIPTEN__
// The libraries a window's first frame needs, loaded ahead on a thread of their own while SDL
// connects to the display. First the OpenGL libraries the context loads: SDL's GL library,
// Mesa's GLX vendor library and Mesa's driver file (one file holds all its drivers, software
// and hardware, and with LLVM under it, it is the largest part of opening a window). When the
// context loads them they are there, and loading them again only counts a reference. Each is
// loaded as its loader loads it; a library that is missing (another vendor's GL) is skipped.
// Then SDL_image (ImageLibrary), which the first pictures may need, unless the app knows they
// come from its picture cache. They stay loaded while the process runs.
class LibraryPreload {
public:
    explicit LibraryPreload(bool images)
        : thread_([images] {
              LoadGl();
              if (images) ImageLibrary::Get();
          }) {}
    ~LibraryPreload() { thread_.join(); }
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

private:
    static void LoadGl() {
        // SDL's X11 default (it loads this one unless told otherwise).
        const char* sdlLibrary = std::getenv("SDL_OPENGL_LIBRARY");
        dlopen(sdlLibrary && *sdlLibrary ? sdlLibrary : "libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        // Another vendor's library asked for by name: Mesa's files are not wanted.
        const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
        if (vendor && *vendor && std::strcmp(vendor, "mesa") != 0) return;
        void* mesa = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!mesa) return;
        std::filesystem::path driverDir;
        if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
            driverDir = std::string(paths, std::strcspn(paths, ":"));
        } else {
            // Mesa's drivers lie in dri/ beside its libraries.
            Dl_info info{};
            void* symbol = dlsym(mesa, "__glx_Main");
            if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return;
            driverDir = std::filesystem::path(info.dli_fname).parent_path() / "dri";
        }
        const std::filesystem::path driver = driverDir / "swrast_dri.so";
        std::error_code ec;
        if (std::filesystem::is_regular_file(driver, ec)) dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);  // as Mesa's loader does
    }

    std::thread thread_;
};
#endif

}  // namespace

Window::OpenResult Window::Open(const WindowConfig& config) {
    OpenResult result;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, config.title.c_str());
#ifndef __EMSCRIPTEN__
    // SDL's first subsystem loads its D-Bus library and looks up its symbols, and each of those
    // steps takes the dynamic loader's lock, which the preload below holds for as long as the
    // GL libraries take to load: started first (the events subsystem, which video starts
    // anyway), SDL's start does not wait for them. Its reference is dropped once video holds one.
    int events;
    {
        QuietStderr quiet;
        events = SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    LibraryPreload preload(config.preloadImageLibrary);  // joined when Open returns
#endif
    int initialised;
    {
        QuietStderr quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
#ifndef __EMSCRIPTEN__
    if (events == 0) SDL_QuitSubSystem(SDL_INIT_EVENTS);
#endif
    if (initialised != 0) {
        result.error = std::string("SDL video did not start: ") + SDL_GetError();
        return result;
    }
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        result.error = std::string("no X11 or Wayland display could be reached (DISPLAY=") + EnvOr("DISPLAY", "unset") +
                       ", WAYLAND_DISPLAY=" + EnvOr("WAYLAND_DISPLAY", "unset") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    if (config.displayReached) config.displayReached();

    glm::ivec2 size = FitToDisplay(config.width, config.height);
    // IDLEPARK_GL=es3 asks for OpenGL ES 3.0 only: the phones' API, tried on the desktop.
    // A browser offers WebGL 2, which is OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
    const bool esOnly = true;
#else
    const char* wantedGl = std::getenv("IDLEPARK_GL");
    const bool esOnly = wantedGl && std::strcmp(wantedGl, "es3") == 0;
#endif
    std::unique_ptr<Window> w(new Window());
    std::string lastError = "no OpenGL 3.3 or OpenGL ES 3.0 context";
    // Opens the window with a context of `a`; false with lastError set when that fails.
    auto open = [&](const ContextAttempt& a) {
        SetContextAttributes(a);
        SDL_Window* sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdlWindow) {
            lastError = std::string("cannot create the window: ") + SDL_GetError();
            return false;
        }
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (context && ContextIsUsable(a.dialect)) {
            w->window_ = sdlWindow;
            w->context_ = context;
            w->dialect_ = a.dialect;
            return true;
        }
        lastError = context ? std::string("the OpenGL context is too old: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION))
                            : std::string("cannot create an OpenGL context: ") + SDL_GetError();
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        return false;
    };
    auto close = [&w] {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(w->context_));
        SDL_DestroyWindow(w->window_);
        w->context_ = nullptr;
        w->window_ = nullptr;
    };
    for (GlslDialect d : {GlslDialect::Core330, GlslDialect::Es300}) {
        if (esOnly && d != GlslDialect::Es300) continue;
#ifdef __EMSCRIPTEN__
        // A canvas keeps the attributes of its first context: multisampled first.
        if ((config.multisample && open({d, true})) || open({d, false})) break;
        (void)close;
#else
        // Without multisampling first: that context tells whether the renderer is a
        // software rasteriser (Mesa's llvmpipe under Xvfb), where multisampling costs several
        // times the frame, and a multisampled window and context a second, slow set-up at
        // start. Only a hardware renderer is asked for it.
        if (!open({d, false, true}) && !open({d, false})) continue;
        if (!config.multisample || IsSoftwareRenderer()) break;
        close();
        if (open({d, true}) || open({d, false})) break;
#endif
    }
    if (!w->window_) {
        result.error = lastError;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
#ifdef __EMSCRIPTEN__
    // The browser paces the frames (one per animation frame) and presents them itself.
    w->vsync_ = true;
#else
    if (config.vsync) w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
#endif
    w->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    result.window = std::move(w);
    return result;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

float Window::dpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) return 96.0f;
    return ddpi;
}

bool Window::touchScreen() const {
#ifdef __EMSCRIPTEN__
    // SDL learns of a browser's touch screen only at its first touch: ask the browser.
    return EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ? 1 : 0; }) != 0;
#else
    return SDL_GetNumTouchDevices() > 0;
#endif
}

// Only minimised: some compositors map a window once its first frame is presented, so waiting
// while it reads as hidden could wait for ever.
bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::Present() { SDL_GL_SwapWindow(window_); }

Image Window::ReadFrame() const {
    glm::ivec2 px = drawableSize();
    Image image;
    image.width = px.x;
    image.height = px.y;
    std::vector<std::uint8_t> bottomUp(size_t(px.x) * size_t(px.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, px.x, px.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    size_t row = size_t(px.x) * 4;
    for (int y = 0; y < px.y; ++y) std::memcpy(&image.rgba[size_t(y) * row], &bottomUp[size_t(px.y - 1 - y) * row], row);
    // The frame is opaque on screen whatever blending left in the alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace platform
