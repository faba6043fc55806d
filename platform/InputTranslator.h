#pragma once
// Turns SDL events into the engine's raw input: screen pixels of the drawable, origin at the
// bottom left, y up.
//
//   mouse motion / buttons / wheel  -> PointerMove, MouseDown/Up (0 left, 1 right, 2 middle),
//                                      Scroll (wheel steps, positive away from the user)
//   finger down / motion / up       -> TouchBegan / TouchMoved / TouchEnded, with small finger
//                                      ids (the lowest free number, as phones number touches)
//   Escape, or the phones' back key -> BackKey (key down, not repeats)
//   other keys the engine names      -> KeyDown / KeyUp with the engine::KeyCode value
//                                      (letters and digits as lower-case ASCII, arrows, F1-F12)
//
// SDL also reports each touch as mouse events, and each mouse press as a touch; both copies
// are dropped. The engine's Input service lets the first finger act as the mouse itself.
#include <cstdint>
#include <map>
#include <optional>

#include <SDL2/SDL_events.h>
#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"

namespace platform {

class InputTranslator {
public:
    // The window's size in points (what mouse events use) and its drawable size in pixels.
    void SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    std::optional<engine::InputEvent> Translate(const SDL_Event& event);
    // The engine::KeyCode value of an SDL key, or 0 for keys the engine does not name.
    static int KeyCodeOf(SDL_Keycode key);
    // Ends every touch still down (the window lost focus); appends TouchCanceled events.
    template <class Sink>
    void CancelTouches(Sink&& sink) {
        for (auto& [finger, id] : fingers_) {
            engine::InputEvent ev;
            ev.kind = engine::InputEvent::Kind::TouchCanceled;
            ev.id = id;
            ev.position = lastTouch_[id];
            sink(ev);
        }
        fingers_.clear();
        lastTouch_.clear();
    }

private:
    glm::vec2 FromWindow(float x, float y) const;  // window points, y down -> pixels, y up
    int FingerId(std::int64_t finger, bool begin);

    glm::ivec2 window_{540, 960};
    glm::ivec2 drawable_{540, 960};
    std::map<std::int64_t, int> fingers_;
    std::map<int, glm::vec2> lastTouch_;
};

}  // namespace platform
