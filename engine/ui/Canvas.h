#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the world. Its RectTransform is
// driven: it covers the screen, its world position is the screen centre and its scale is the
// canvas scale factor (from a CanvasScaler on the same object, else 1), so the world space of
// everything below it is screen pixels. Canvases draw in ascending sortOrder (ties in
// hierarchy order); a Canvas below another canvas is an ordinary part of the outer one.
// Screen canvases belong at the root of a scene. A canvas is placed by the layout passes (at the
// start of every frame, before input and drawing), not when it is made, so a template with a
// Canvas can be copied and put under another canvas in the same step.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Canvas : public Behaviour {
public:
    int sortOrder = 0;

    RectTransform* rectTransform() const;
    UiKind uiKind() const override { return UiKind::Canvas; }
    // Screen pixels per canvas unit, as last applied.
    float scaleFactor() const { return scaleFactor_; }
    // True when no canvas lies above this one.
    bool isRootCanvas() const;

    void Awake() override;

    // Lays out every canvas now, so positions and sizes read after a change are current.
    static void ForceUpdateCanvases();

private:
    friend class UiSystem;
    float scaleFactor_ = 1;
    // The world matrix of the canvas's parent as of the last UI pass, and its version there.
    glm::mat4 parentWorld_{1.0f};
    std::uint64_t parentWorldVersion_ = 0;
};

}  // namespace engine
