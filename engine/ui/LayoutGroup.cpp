/*
 * Measures and positions the children of rows, columns and grids. Both the arranging and the
 * measuring methods start from LayoutChildren, so they agree on who takes part. Arranging ends in
 * Place, which writes the child's rect, while measuring only adds up sizes and changes nothing.
 * PreferredOf asks a nested group for its own preferred size, so measuring can recurse down the
 * tree. Axis 0 is horizontal and axis 1 vertical, with positions counted from the group's left and
 * top edges.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

namespace engine {

void RectOffset::Describe(TypeBuilder<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

// Keeps child order, which becomes the layout order. Inactive children and those without a rect
// leave no gap, and a disabled LayoutElement cannot exclude its object.
std::vector<RectTransform*> LayoutGroup::LayoutChildren(const RectTransform& self) const {
    std::vector<RectTransform*> out;
    for (int i = 0; i < self.childCount(); ++i) {
        Transform* c = self.GetChild(i);
        if (!c->isRect() || !c->gameObject()->activeSelf()) continue;
        LayoutElement* le = c->GetComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(static_cast<RectTransform*>(c));
    }
    return out;
}

// The first source with an answer wins: an enabled LayoutElement's non-negative override, then a
// nested group, then text, then the current size. An override of 0 counts as an answer. Each axis
// is settled separately, so an element may fix the width and leave the height to the text.
float LayoutGroup::PreferredOf(const RectTransform& child, int axis, glm::vec2 parentSize) {
    glm::vec2 current = child.RectFor(parentSize).size();
    if (LayoutElement* le = child.GetComponent<LayoutElement>(); le && le->enabled()) {
        float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = child.GetComponent<LayoutGroup>(); g && g->enabled()) return g->PreferredSize(child, current)[axis];
    if (Text* t = child.GetComponent<Text>(); t && t->enabled()) {
        // The height of wrapped text depends on its width, so the child's current width goes in as
        // the limit.
        float v = t->PreferredSize(axis == 1 && t->wrap ? current.x : -1.0f)[axis];
        if (v >= 0) return v;
    }
    return current[axis];
}

// Pins the child to the parent's left or top edge, replacing its own anchors; with both anchors
// equal, the size delta is the whole size. `pos` runs from that edge to the child's near side.
// Since y points up, vertical offsets are negated: pos 10, size 40 and pivot 0.5 give -30.
void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size) {
    const float anchor = axis == 0 ? 0.0f : 1.0f;
    StoreLayout(child.anchorMin[axis], anchor);
    StoreLayout(child.anchorMax[axis], anchor);
    StoreLayout(child.sizeDelta[axis], size);
    StoreLayout(child.anchoredPosition[axis], axis == 0 ? pos + size * child.pivot.x : -pos - size * (1.0f - child.pivot.y));
}

// Splits the alignment into a column (remainder by 3) and a row (quotient), each giving the share
// of free space placed before the content: value 5 gives 1 across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = int(childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

void LayoutGroup::DescribeBase(TypeBuilder<LayoutGroup>& t) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
}

IDLEPARK_REGISTER_COMPONENT(LayoutGroup, Behaviour) { LayoutGroup::DescribeBase(t); }

// Rows and columns ----------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(RectTransform& self, glm::vec2 size, int axis) {
    std::vector<RectTransform*> children = LayoutChildren(self);
    // Also protects the unsigned size() - 1 below, which would wrap round for an empty list.
    if (children.empty()) return;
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
    // With an inner length of 320, three children of 80 and spacing 10, the total is 260 and extra
    // is 60. Controlled and expanding, each child grows to 100; otherwise centring starts the row
    // 30 past the padding.
    float extra = inner[axis] - total;
    if (Controls(axis) && Expands(axis) && extra > 0) {
        for (float& len : lengths) len += extra / float(lengths.size());
        extra = 0;
    }
    // Children too long for the group start at the padding and run over the far end, whatever the
    // alignment.
    float pos = PaddingStart(axis) + std::max(extra, 0.0f) * AlignmentOnAxis(axis);
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        float across = c.RectFor(size).size()[cross];
        if (Controls(cross)) across = Expands(cross) ? inner[cross] : std::min(PreferredOf(c, cross, size), inner[cross]);
        // An uncontrolled child may be larger than the inner size. The difference is then
        // negative, and a centred child sticks out equally on both sides.
        float crossPos = PaddingStart(cross) + (inner[cross] - across) * AlignmentOnAxis(cross);
        Place(c, axis, pos, lengths[i]);
        Place(c, cross, crossPos, across);
        pos += lengths[i] + spacing;
    }
}

// Mirrors the sums in ArrangeAlong: lengths and gaps add up along the axis, while the largest
// child decides the other. Force-expand plays no part, and a group without children wants just its
// padding.
glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredAlong(const RectTransform& self, glm::vec2 size, int axis) const {
    std::vector<RectTransform*> children = LayoutChildren(self);
    const int cross = 1 - axis;
    glm::vec2 out = PaddingTotal();
    float along = children.empty() ? 0.0f : spacing * float(children.size() - 1);
    float across = 0;
    for (RectTransform* c : children) {
        glm::vec2 current = c->RectFor(size).size();
        along += Controls(axis) ? PreferredOf(*c, axis, size) : current[axis];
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

IDLEPARK_REGISTER_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}
IDLEPARK_REGISTER_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}

// Grid ------------------------------------------------------------------------------------

namespace {
// Rounds up so that a partly filled line still counts: 7 children in 3 columns need 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::GridShape(int count, glm::vec2 size, int& columns, int& rows) const {
    glm::vec2 inner = size - PaddingTotal();
    auto fit = [&](int axis) {
        float step = cellSize[axis] + spacing[axis];
        // n cells have n - 1 gaps, so one spacing is added before dividing: 320 wide with cells of
        // 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps rounding from losing a
        // cell that fits exactly, and a step of zero or less never reaches the division.
        return step <= 0 ? count : std::max(1, int(std::floor((inner[axis] + spacing[axis] + 0.001f) / step)));
    };
    switch (constraint) {
    case Constraint::FixedColumnCount:
        columns = std::max(1, constraintCount);
        rows = CeilDiv(count, columns);
        break;
    case Constraint::FixedRowCount:
        rows = std::max(1, constraintCount);
        columns = CeilDiv(count, rows);
        break;
    case Constraint::Flexible:
        if (startAxis == Axis::Horizontal) {
            // Capped at the child count so that empty columns don't widen the block that Arrange
            // aligns.
            columns = std::min(fit(0), std::max(count, 1));
            rows = CeilDiv(count, columns);
        } else {
            rows = std::min(fit(1), std::max(count, 1));
            columns = CeilDiv(count, rows);
        }
        break;
    }
}

void GridLayoutGroup::Arrange(RectTransform& self, glm::vec2 size) {
    std::vector<RectTransform*> children = LayoutChildren(self);
    int n = int(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    GridShape(n, size, columns, rows);
    glm::vec2 inner = size - PaddingTotal();
    glm::vec2 block(float(columns) * cellSize.x + float(columns - 1) * spacing.x, float(rows) * cellSize.y + float(rows - 1) * spacing.y);
    // The block is aligned as a whole; one larger than the inner area starts at the padding.
    glm::vec2 start(PaddingStart(0) + std::max(inner.x - block.x, 0.0f) * AlignmentOnAxis(0),
                    PaddingStart(1) + std::max(inner.y - block.y, 0.0f) * AlignmentOnAxis(1));
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % columns : i / rows;
        int y = startAxis == Axis::Horizontal ? i / columns : i % rows;
        // Mirroring uses the full column count, so a short last row still begins at the start
        // corner: with 3 columns filled horizontally, child 3 has x 0, which becomes 2 from the
        // right.
        if (fromRight) x = columns - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        Place(*children[size_t(i)], 0, start.x + float(x) * (cellSize.x + spacing.x), cellSize.x);
        Place(*children[size_t(i)], 1, start.y + float(y) * (cellSize.y + spacing.y), cellSize.y);
    }
}

// For a flexible grid the answer depends on `size`: when filling horizontally, the given width
// sets the columns and the height follows from the rows. Without children both counts stay 0,
// leaving only the padding.
glm::vec2 GridLayoutGroup::PreferredSize(const RectTransform& self, glm::vec2 size) const {
    int n = int(LayoutChildren(self).size());
    int columns = 0, rows = 0;
    if (n > 0) GridShape(n, size, columns, rows);
    glm::vec2 out = PaddingTotal();
    if (columns > 0) out.x += float(columns) * cellSize.x + float(columns - 1) * spacing.x;
    if (rows > 0) out.y += float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    return out;
}

IDLEPARK_REGISTER_COMPONENT(GridLayoutGroup, LayoutGroup) {
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine
