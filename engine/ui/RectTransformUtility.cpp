/*
 * Converts screen points into a rect's local space with the inverse of its world matrix; the
 * containment test builds on that and is false when the conversion fails.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 p, glm::vec2& local) {
    glm::mat4 m = rect.localToWorldMatrix();
    // A zero scale on x or y makes this determinant 0, leaving no inverse.
    if (std::abs(glm::determinant(glm::mat2(m))) < 1e-12f) return false;
    local = glm::vec2(glm::inverse(m) * glm::vec4(p, 0.0f, 1.0f));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 p) {
    glm::vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, p, local) && rect.rect().Contains(local);
}

}  // namespace engine
