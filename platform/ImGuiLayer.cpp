/*
 * Runs a developer overlay that F1 shows and hides, and decides which input events it takes from
 * the game. ImGui starts when the overlay is first shown, not in Create, so no ImGui context is
 * made before then. BeginFrame and EndFrame enclose the building of one picture, and DrawAgain
 * repeats the last one without building it anew.
 */
#include "platform/ImGuiLayer.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/Log.h"
#include "platform/Window.h"

namespace platform {

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(Window& window, std::string& error) {
    if (!SDL_GL_GetCurrentContext()) {
        error = "no current OpenGL context";
        return nullptr;
    }
    // ImGui's SDL backend sets this (a click that focuses the window is reported as a click)
    // when it starts; set here, the game gets the same input before the overlay first opens
    // as after.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer);
    // Only the pointer is kept, and Start reads it later, so the window must outlive the layer.
    layer->window_ = &window;
    return layer;
}

// A failure is logged once and remembered; later calls return false without another try.
bool ImGuiLayer::Start() {
    if (started_) return true;
    if (failed_) return false;
    std::string error;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) {
        error = "no current OpenGL context";
    } else {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // window places are not kept between runs
        io.LogFilename = nullptr;
        ImGui::StyleColorsDark();
        const char* glsl = window_->dialect() == GlslDialect::Es300 ? "#version 300 es" : "#version 330 core";
        if (!ImGui_ImplSDL2_InitForOpenGL(window_->handle(), context)) {
            ImGui::DestroyContext();
            error = "ImGui's SDL2 backend did not start";
        } else if (!ImGui_ImplOpenGL3_Init(glsl)) {
            // What had started is undone in reverse order, as the destructor does nothing unless
            // started_ is set.
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
            error = "ImGui's OpenGL 3 backend did not start";
        } else {
            started_ = true;
            return true;
        }
    }
    failed_ = true;
    engine::Debug::LogFormat("overlay: the developer overlay is off ({})", error);
    return false;
}

// The GL context must still be current, because the OpenGL backend deletes its GL objects here.
ImGuiLayer::~ImGuiLayer() {
    if (!started_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::SetVisible(bool visible) {
    if (visible && !Start()) return;  // stays hidden where ImGui cannot start
    visible_ = visible;
    // A picture from before the change must not come back through DrawAgain; the next EndFrame
    // allows it again.
    drawn_ = false;
}

// True means the overlay takes the event, false that it is left to the game.
bool ImGuiLayer::Filter(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // Holding F1 toggles once, though its repeats are taken too.
        if (!e.key.repeat) SetVisible(!visible_);
        return true;
    }
    if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_F1) return true;

    // The game's own record of its buttons, kept whether the layer is shown or not.
    auto bit = [&](unsigned button) { return 1u << (button & 31u); };
    if (!visible_) {
        if (e.type == SDL_MOUSEBUTTONDOWN) gameButtons_ |= bit(e.button.button);
        if (e.type == SDL_MOUSEBUTTONUP) gameButtons_ &= ~bit(e.button.button);
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (io.WantCaptureMouse) return true;
        gameButtons_ |= bit(e.button.button);
        return false;
    case SDL_MOUSEBUTTONUP:
        // With the overlay shown, a release follows its press: left (button 1) pressed in the game
        // set the value 2 in gameButtons_, so its release reaches the game even over an ImGui
        // window, and the button does not stay held there.
        if (gameButtons_ & bit(e.button.button)) {
            gameButtons_ &= ~bit(e.button.button);
            return false;
        }
        return true;
    case SDL_MOUSEMOTION:
        // While the game holds a button, motion stays with it, so a drag can cross an ImGui
        // window.
        return io.WantCaptureMouse && gameButtons_ == 0;
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

// Needs a successful Start. The backends go first because ImGui::NewFrame reads the display size,
// time and input they set.
void ImGuiLayer::BeginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame_ = true;
}

void ImGuiLayer::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    drawn_ = true;
}

void ImGuiLayer::DrawAgain() {
    // ImGui's draw data is valid from Render until the next NewFrame, so it is not drawn while a
    // frame is open.
    if (!drawn_ || inFrame_) return;
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);
}

void ImGuiLayer::PostToggleKey() {
    // Zeroed, so `repeat` is 0, without which Filter would not toggle. SDL copies a pushed event,
    // so the same variable can then become the release.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F1;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace platform
