#pragma once
// How big an object is in a layout: LayoutElement overrides what layout groups and fitters see
// of it, ContentSizeFitter sizes its rect to its content.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace engine {

// Overrides what layout groups and fitters see of an object: its preferred size (negative:
// no override) or that it takes no part in the layout at all.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
};

// Sizes its own rect to what the content wants, on the chosen axes: the preferred size of the
// layout group on the same object, else of its Text (MinSize counts as PreferredSize). The
// usual use is a scroll list's content with a VerticalLayoutGroup.
class ContentSizeFitter : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::ContentSizeFitter; }
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sets the size delta of `self` (in a parent of `parentSize`) on the fitted axes.
    void Apply(RectTransform& self, glm::vec2 parentSize) const;
};

}  // namespace engine
