#pragma once
// Screen points and UI rects. Screen canvases have screen pixels as their world space, so no
// camera is involved.
#include <glm/glm.hpp>

#include "engine/core/RectTransform.h"

namespace engine {

struct RectTransformUtility {
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint);
    // The point in `rect`'s local space (the pivot is the origin) under a screen point; false
    // when the rect's plane is edge-on (a degenerate scale).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& localPoint);
};

}  // namespace engine
