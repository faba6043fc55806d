/*
 * Lays children out in equal cells and reports the size such a grid needs. Both jobs get their
 * column and row counts from GridShape, so measuring and arranging agree as long as they are given
 * the same size. Arranging turns each child's index into a cell, mirrors it for the start corner,
 * and hands the position to Place as a distance from the left and top edges. The children's own
 * preferred sizes play no part.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounds up so that a partly filled line still counts: 7 children in 3 columns give (7 + 2) / 3 =
// 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::GridShape(int count, glm::vec2 size, int& columns, int& rows) const {
    glm::vec2 inner = size - PaddingTotal();
    auto fit = [&](int axis) {
        float step = cellSize[axis] + spacing[axis];
        // n cells have only n - 1 gaps, so one spacing is added to the room before dividing: 320
        // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps float
        // rounding from losing a cell that fits exactly. A step of zero or less cannot be divided
        // by, so everything goes in one line.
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
            // Capped at the child count, so that alignment works on the columns in use and not on
            // empty ones.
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
    // A block larger than the inner area gets no offset and starts at the padding, overflowing to
    // the right or bottom.
    glm::vec2 start(PaddingStart(0) + std::max(inner.x - block.x, 0.0f) * AlignmentOnAxis(0),
                    PaddingStart(1) + std::max(inner.y - block.y, 0.0f) * AlignmentOnAxis(1));
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With 3 columns, child 3 filling horizontally lands at x 0, y 1; a right-hand start
        // corner then mirrors x to 2.
        int x = startAxis == Axis::Horizontal ? i % columns : i / rows;
        int y = startAxis == Axis::Horizontal ? i / columns : i % rows;
        if (fromRight) x = columns - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        Place(*children[size_t(i)], 0, start.x + float(x) * (cellSize.x + spacing.x), cellSize.x);
        Place(*children[size_t(i)], 1, start.y + float(y) * (cellSize.y + spacing.y), cellSize.y);
    }
}

glm::vec2 GridLayoutGroup::PreferredSize(const RectTransform& self, glm::vec2 size) const {
    int n = int(LayoutChildren(self).size());
    int columns = 0, rows = 0;
    // Without children both counts stay 0 and only the padding is returned.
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
