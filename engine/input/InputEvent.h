#pragma once
// Raw input as the platform (or a test) reports it. Positions are screen pixels, origin bottom
// left, y up. The Input service queues these and applies them at the start of the Input phase.
#include <glm/glm.hpp>

namespace engine {

struct InputEvent {
    enum class Kind {
        PointerMove,   // mouse moved to `position`
        MouseDown,     // `id` = button (0 left, 1 right, 2 middle); `position` = the pointer
        MouseUp,
        Scroll,        // `scroll` wheel steps, positive away from the user
        TouchBegan,    // `id` = finger
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        BackKey,       // Escape on desktop, the back button on phones
        KeyDown,       // `id` = a KeyCode value
        KeyUp,
    };
    Kind kind = Kind::PointerMove;
    int id = 0;
    glm::vec2 position{0.0f};
    float scroll = 0;
};

}  // namespace engine
