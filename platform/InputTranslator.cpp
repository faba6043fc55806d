/*
 * Converts SDL events one at a time into engine input events, returning nothing for those it
 * drops. Positions pass through FromWindow, which uses the sizes last given to SetSizes, so that
 * must be called again after a resize. fingers_ and lastTouch_ carry touches from one event to the
 * next: finger down adds an entry, finger up removes it, and CancelTouches empties both.
 */
#include "platform/InputTranslator.h"

#include "engine/input/Input.h"

namespace platform {

using engine::InputEvent;

void InputTranslator::SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    // Sizes below 1 are raised to 1, so FromWindow does not divide by zero while a window has no
    // area.
    window_ = glm::max(windowPoints, glm::ivec2(1));
    drawable_ = glm::max(drawablePixels, glm::ivec2(1));
}

glm::vec2 InputTranslator::FromWindow(float x, float y) const {
    // With a 540 x 960 window and a 1080 x 1920 drawable the scale is 2, and point (10, 20)
    // becomes pixel (20, 1919 - 40 = 1879).
    glm::vec2 scale = glm::vec2(drawable_) / glm::vec2(window_);
    // A point on the top pixel row reads as height - 1, on the bottom row as 0.
    return {x * scale.x, float(drawable_.y - 1) - y * scale.y};
}

// Looks up the finger's number, or on a press gives it the lowest one not in use: with 0 and 1
// down, lifting 0 makes the next new finger 0. Returns -1 for an unknown finger that is not
// beginning.
int InputTranslator::FingerId(std::int64_t finger, bool begin) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!begin) return -1;
    auto taken = [&](int n) {
        for (auto& [other, used] : fingers_)
            if (used == n) return true;
        return false;
    };
    int id = 0;
    while (taken(id)) ++id;
    fingers_.emplace(finger, id);
    return id;
}

int InputTranslator::KeyCodeOf(SDL_Keycode key) {
    // SDL's keycodes for letters and digits are their ASCII values, so they pass unchanged.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return int(key);
    switch (key) {
    case SDLK_BACKSPACE: return int(engine::KeyCode::Backspace);
    case SDLK_TAB: return int(engine::KeyCode::Tab);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return int(engine::KeyCode::Return);
    case SDLK_SPACE: return int(engine::KeyCode::Space);
    case SDLK_UP: return int(engine::KeyCode::UpArrow);
    case SDLK_DOWN: return int(engine::KeyCode::DownArrow);
    case SDLK_RIGHT: return int(engine::KeyCode::RightArrow);
    case SDLK_LEFT: return int(engine::KeyCode::LeftArrow);
    default: break;
    }
    // This counts on F1 to F12 being consecutive in both enumerations: F3 becomes engine F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return int(engine::KeyCode::F1) + int(key - SDLK_F1);
    return 0;
}

std::optional<InputEvent> InputTranslator::Translate(const SDL_Event& e) {
    InputEvent ev;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        ev.kind = InputEvent::Kind::PointerMove;
        ev.position = FromWindow(float(e.motion.x), float(e.motion.y));
        return ev;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (button < 0) return std::nullopt;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        ev.id = button;
        ev.position = FromWindow(float(e.button.x), float(e.button.y));
        return ev;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        float steps = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        // A purely sideways wheel event has no vertical steps and produces nothing.
        if (steps == 0) return std::nullopt;
        ev.kind = InputEvent::Kind::Scroll;
        ev.scroll = steps;
        ev.position = FromWindow(float(e.wheel.mouseX), float(e.wheel.mouseY));
        return ev;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
        bool begin = e.type == SDL_FINGERDOWN;
        int id = FingerId(std::int64_t(e.tfinger.fingerId), begin);
        // This also drops later events of fingers that CancelTouches has already ended.
        if (id < 0) return std::nullopt;  // a finger that went down before we listened
        ev.kind = begin ? InputEvent::Kind::TouchBegan : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnded : InputEvent::Kind::TouchMoved;
        ev.id = id;
        // SDL gives finger positions as fractions of the window, so they become window points
        // first: 0.5 of 540 is 270.
        ev.position = FromWindow(e.tfinger.x * float(window_.x), e.tfinger.y * float(window_.y));
        // Kept for CancelTouches, which has no event to take a position from.
        lastTouch_[id] = ev.position;
        if (e.type == SDL_FINGERUP) {
            fingers_.erase(std::int64_t(e.tfinger.fingerId));
            lastTouch_.erase(id);
        }
        return ev;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (e.key.repeat) return std::nullopt;
        // Tested before KeyCodeOf, which returns 0 for these keys and would have them dropped.
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            if (!down) return std::nullopt;  // the back key is one press
            ev.kind = InputEvent::Kind::BackKey;
            return ev;
        }
        int code = KeyCodeOf(e.key.keysym.sym);
        if (!code) return std::nullopt;
        ev.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        ev.id = code;
        return ev;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace platform
