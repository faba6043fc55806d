#pragma once
// The layout groups: a row or a column (HorizontalLayoutGroup, VerticalLayoutGroup) and a grid
// (GridLayoutGroup), over their common base.
//
// The base of the layout groups: at every layout pass a group places its active children
// (those without LayoutElement.ignoreLayout) inside its rect less the padding. A placed child
// is anchored at the group's top-left corner and gets its anchored position and size delta
// from the group, so code that moves it is overridden at the next pass.
//
// A child's preferred size, where a group controls sizes or a fitter asks: its LayoutElement's
// preferred value, else what its own layout group needs, else its Text's size, else its
// current size.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DrawList.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Describe(TypeBuilder<RectOffset>& t);
};

class LayoutGroup : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::LayoutGroup; }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside `self`, whose rect is `size` canvas units.
    virtual void Arrange(RectTransform& self, glm::vec2 size) = 0;
    // The size that holds every child with the padding, given the group's current size.
    virtual glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const = 0;

    // The preferred size of any object on `axis` (0 width, 1 height) in a parent of `parentSize`.
    static float PreferredOf(const RectTransform& child, int axis, glm::vec2 parentSize);
    static void DescribeBase(TypeBuilder<LayoutGroup>& t);

protected:
    std::vector<RectTransform*> LayoutChildren(const RectTransform& self) const;
    // Anchors the child at the top-left corner and places it `pos` units from the group's left
    // (axis 0) or top (axis 1) edge, `size` units long.
    static void Place(RectTransform& child, int axis, float pos, float size);
    // 0 for left/upper, 0.5 for centre/middle, 1 for right/lower.
    float AlignmentOnAxis(int axis) const;
    float PaddingStart(int axis) const { return float(axis == 0 ? padding.left : padding.top); }
    glm::vec2 PaddingTotal() const { return {float(padding.horizontal()), float(padding.vertical())}; }
};

// Children in a row or a column, `spacing` apart, in child order. Sizes stay as the children
// have them unless the group controls them: a controlled size on the layout axis is the
// child's preferred size (spread to fill the group when force-expand is on too); on the other
// axis the full inner size with force-expand, else the preferred size. Left-over space goes
// where childAlignment says.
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

// Children in a row, left to right (see HorizontalOrVerticalLayoutGroup).
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange(RectTransform& self, glm::vec2 size) override { ArrangeAlong(self, size, 0); }
    glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const override { return PreferredAlong(self, size, 0); }
};

// Children in a column, top to bottom (see HorizontalOrVerticalLayoutGroup).
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Arrange(RectTransform& self, glm::vec2 size) override { ArrangeAlong(self, size, 1); }
    glm::vec2 PreferredSize(const RectTransform& self, glm::vec2 size) const override { return PreferredAlong(self, size, 1); }
};

// Children in a grid of equal cells, filled from startCorner along startAxis. The column count
// is fixed (FixedColumnCount), follows from a fixed row count (FixedRowCount), or is as many
// cells as fit the width (Flexible; rows when filling vertically).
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
