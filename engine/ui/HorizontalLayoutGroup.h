#pragma once
// Children in a row, left to right (see HorizontalOrVerticalLayoutGroup).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange(RectTransform& self, glm::vec2 size) override { ArrangeAlong(self, size, 0); }
    glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const override { return PreferredAlong(self, size, 0); }
};

}  // namespace engine
