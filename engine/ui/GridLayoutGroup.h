#pragma once
// Children in a grid of equal cells, filled from startCorner along startAxis. The column count
// is fixed (FixedColumnCount), follows from a fixed row count (FixedRowCount), or is as many
// cells as fit the width (Flexible; rows when filling vertically).
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(RectTransform& self, glm::vec2 size) override;
    glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const override;
    // Columns and rows for `count` children in a group of `size`.
    void GridShape(int count, glm::vec2 size, int& columns, int& rows) const;
};

}  // namespace engine
