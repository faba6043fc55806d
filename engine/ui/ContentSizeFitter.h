#pragma once
// Sizes its own rect to what the content wants, on the chosen axes: the preferred size of the
// layout group on the same object, else of its Text (MinSize counts as PreferredSize). The
// usual use is a scroll list's content with a VerticalLayoutGroup.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace engine {

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sets the size delta of `self` (in a parent of `parentSize`) on the fitted axes.
    void Apply(RectTransform& self, glm::vec2 parentSize) const;
};

}  // namespace engine
