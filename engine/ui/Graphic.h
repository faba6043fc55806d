#pragma once
// The base of every drawn widget (Image, Text): a colour, whether it takes hits, and how it
// turns into DrawList items. A Graphic needs a RectTransform; the UI draws it when it sits
// under an active Canvas, in hierarchy order (later siblings on top).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"

namespace engine {

// Where the layout put a widget this frame, in screen pixels.
struct GraphicPlacement {
    glm::vec2 min{0.0f};     // lower-left corner of the unrotated rect
    glm::vec2 size{0.0f};
    glm::vec2 pivot{0.5f};   // fraction of the rect; rotation is about it
    float rotation = 0;      // degrees, counter-clockwise
    float scale = 1;         // pixels per canvas unit (font sizes, corner radii)
    float alpha = 1;         // the canvas groups' opacity, multiplied down the tree
    Color tint;              // from a button's state; multiplies the colour
};

class Graphic : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::Graphic; }
    Color color;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour as drawn: colour x tint, alpha x group opacity.
    static Color Resolve(const Color& color, const GraphicPlacement& at);
    // Appends this widget's items.
    virtual void Emit(DrawList& list, const GraphicPlacement& at) const = 0;
    // The size the content wants, in canvas units, for layout groups and fitters; a negative
    // component has no preference. `widthLimit` is the width available (text wraps in it).
    virtual glm::vec2 PreferredSize(float widthLimit) const { return {-1.0f, -1.0f}; }

private:
    friend class UiSystem;
    // The tint a button gave this graphic in UI pass `tintPass_` (the last button's, if several).
    std::uint64_t tintPass_ = 0;
    Color passTint_;
};

}  // namespace engine
