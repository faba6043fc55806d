#pragma once
// Opacity and input for a whole subtree: the alpha of every widget below is multiplied by the
// alpha of every group above it; a group with blocksRaycasts false removes its subtree from
// hit tests, and one with interactable false makes the buttons below it inert. A group with
// ignoreParentGroups starts afresh. A disabled group has no effect.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::CanvasGroup; }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
