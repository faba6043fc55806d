/*
 * Arranges children one after another along a chosen axis and measures the room they need, so one
 * implementation serves rows (axis 0) and columns (axis 1). Arranging first collects every length,
 * since the left-over space must be known before the first child can be placed, then walks the
 * children again to position them on both axes. Measuring follows the same choice between
 * preferred and current size but moves nothing.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace engine {

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(RectTransform& self, glm::vec2 size, int axis) {
    std::vector<RectTransform*> children = LayoutChildren(self);
    if (children.empty()) return;
    // Only the order changes; padding and alignment still count from the left or top.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const int cross = 1 - axis;
    glm::vec2 inner = glm::max(size - PaddingTotal(), glm::vec2(0.0f));

    std::vector<float> lengths;
    float total = spacing * float(children.size() - 1);
    for (RectTransform* c : children) {
        float len = Controls(axis) ? PreferredOf(*c, axis, size) : c->RectFor(size).size()[axis];
        lengths.push_back(len);
        total += len;
    }
    float extra = inner[axis] - total;
    // Spreading needs both flags. With 300 inside, lengths 50 and 100 and spacing 10, extra is
    // 140, so each child gains 70 and they become 120 and 170. Extra is then zeroed, because
    // nothing is left for alignment to shift.
    if (Controls(axis) && Expands(axis) && extra > 0) {
        for (float& len : lengths) len += extra / float(lengths.size());
        extra = 0;
    }
    float pos = PaddingStart(axis) + std::max(extra, 0.0f) * AlignmentOnAxis(axis);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        float across = c.RectFor(size).size()[cross];
        if (Controls(cross)) across = Expands(cross) ? inner[cross] : std::min(PreferredOf(c, cross, size), inner[cross]);
        // An uncontrolled child may be larger than the inner area, which makes the offset
        // negative: 140 in 100, centred, starts 20 before the padding edge and overflows equally
        // on both sides.
        float crossPos = PaddingStart(cross) + (inner[cross] - across) * AlignmentOnAxis(cross);
        Place(c, axis, pos, lengths[i]);
        Place(c, cross, crossPos, across);
        pos += lengths[i] + spacing;
    }
}

glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredAlong(const RectTransform& self, glm::vec2 size, int axis) const {
    std::vector<RectTransform*> children = LayoutChildren(self);
    const int cross = 1 - axis;
    glm::vec2 out = PaddingTotal();
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    float along = children.empty() ? 0.0f : spacing * float(children.size() - 1);
    float across = 0;
    for (RectTransform* c : children) {
        glm::vec2 current = c->RectFor(size).size();
        along += Controls(axis) ? PreferredOf(*c, axis, size) : current[axis];
        // Lengths add up along the axis, while across it the largest child decides.
        across = std::max(across, Controls(cross) ? PreferredOf(*c, cross, size) : current[cross]);
    }
    out[axis] += along;
    out[cross] += across;
    return out;
}

void HorizontalOrVerticalLayoutGroup::DescribeBase(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    t.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

IDLEPARK_REGISTER_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup) { HorizontalOrVerticalLayoutGroup::DescribeBase(t); }

}  // namespace engine
