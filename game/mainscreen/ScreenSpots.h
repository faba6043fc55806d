#pragma once
// A place on the screen for a message that must not hide a button (the toast, the guide's
// line): where the player's buttons are now, and the height nearest to a wished one at which a
// box lies clear of them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/RectTransform.h"

namespace engine {
class GameObject;
}

class ScreenSpots {
public:
    // The screen rectangles of the buttons a press can reach now, cut to the lists that clip
    // them: the current popup's while one is open (the blocker covers the rest), else every
    // active, interactable button under `canvas`.
    static std::vector<engine::Rect> Buttons(const engine::GameObject& canvas);
    // The height (of the box's middle) nearest to `wished`, within [low, high], at which a box
    // of `size` centred on `x` keeps `margin` pixels from every rectangle of `avoid`, trying
    // `step` pixels below, then above, in turn; `wished` when no height is clear.
    static float ClearHeight(float x, glm::vec2 size, float wished, float low, float high,
                             const std::vector<engine::Rect>& avoid, float margin = 6, float step = 8);
    static bool Overlap(const engine::Rect& a, const engine::Rect& b);
};
