#pragma once
// Clips the widgets below it to its rect: outside it they take no hits and draw nothing.
// Hits are clipped exactly (also when the mask is rotated); drawing is clipped to the mask's
// screen bounding box (the renderer's scissor rectangle), cut by every mask above; widgets
// wholly outside are not emitted at all.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::RectMask2D; }
};

}  // namespace engine
