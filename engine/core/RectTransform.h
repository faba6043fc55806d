#pragma once
// The transform of a UI object: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent rect), a pivot (fraction of its own rect), an anchored
// position (pixels from the anchor reference point to the pivot) and a size delta (pixels
// added to the anchored span).
#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    bool isRect() const override { return true; }
};

}  // namespace engine
