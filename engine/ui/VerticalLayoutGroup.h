#pragma once
// Children in a column, top to bottom (see HorizontalOrVerticalLayoutGroup).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange(RectTransform& self, glm::vec2 size) override { ArrangeAlong(self, size, 1); }
    glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const override { return PreferredAlong(self, size, 1); }
};

}  // namespace engine
