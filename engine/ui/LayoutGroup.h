#pragma once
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

}  // namespace engine
