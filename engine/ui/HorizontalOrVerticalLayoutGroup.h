#pragma once
// Children in a row or a column, `spacing` apart, in child order. Sizes stay as the children
// have them unless the group controls them: a controlled size on the layout axis is the
// child's preferred size (spread to fill the group when force-expand is on too); on the other
// axis the full inner size with force-expand, else the preferred size. Left-over space goes
// where childAlignment says.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    static void DescribeBase(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

protected:
    void ArrangeAlong(RectTransform& self, glm::vec2 size, int axis);
    glm::vec2 PreferredAlong(const RectTransform& self, glm::vec2 size, int axis) const;
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
};

}  // namespace engine
