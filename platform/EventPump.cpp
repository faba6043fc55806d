/*
 * Empties SDL's event queue once per call and routes what it finds: window and quit events update
 * the result, the translator's sizes or the hidden flag, while the rest passes the filter, then
 * the translator, then the sink. Simulated clicks go into the same queue, so a later Poll handles
 * them like real ones.
 */
#include "platform/EventPump.h"

#include <cmath>

#include <SDL2/SDL.h>

#include "platform/InputTranslator.h"
#include "platform/Window.h"

namespace platform {

EventPump::EventPump(Window& window) : window_(window), translator_(std::make_unique<InputTranslator>()) {
    translator_->SetSizes(window.size(), window.drawableSize());
}

// Defaulted here because the header only forward-declares InputTranslator, and the unique_ptr
// needs the complete type to delete it.
EventPump::~EventPump() = default;

EventPump::Result EventPump::Poll(const Sink& sink, const Filter& filter) {
    Result result;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Draining goes on after a quit request, so input queued behind it still reaches the
            // sink.
            result.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (filter) filter(e);  // seen (focus, the pointer leaving), never taken
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                translator_->SetSizes(window_.size(), window_.drawableSize());
                result.resized = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A release that happens while another window has the focus may not arrive here,
                // so open touches are ended now.
                translator_->CancelTouches(sink);
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                hidden_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                hidden_ = false;
            }
            break;
        default:
            if (filter && filter(e)) break;
            if (auto ev = translator_->Translate(e)) sink(*ev);
        }
    }
    return result;
}

void EventPump::PostClick(glm::vec2 pixel, bool down) {
    glm::vec2 points = window_.size(), pixels = window_.drawableSize();
    // Scales drawable pixels to window points and flips y, as SDL counts from the top. With a
    // 1600x1200 drawable in an 800x600 window, pixel (400, 300) becomes x = 200, y = 900 * 600 /
    // 1200 = 450.
    int x = int(std::lround(pixel.x * points.x / pixels.x)), y = int(std::lround((pixels.y - pixel.y) * points.y / pixels.y));
    if (down) SDL_WarpMouseInWindow(window_.handle(), x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_.handle());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// With a null event pointer SDL leaves the event in the queue, so the next Poll still receives it.
void EventPump::Wait(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

}  // namespace platform
