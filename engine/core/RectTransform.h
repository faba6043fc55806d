#pragma once
// The transform of a UI object: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent rect), a pivot (fraction of its own rect), an anchored
// position (pixels from the anchor reference point to the pivot) and a size delta (pixels
// added to the anchored span).
//
// Units are canvas units: the canvas root is scaled so that one unit is scaleFactor screen
// pixels, and world positions of UI objects are screen pixels (origin bottom left, y up).
//
// localPosition and anchoredPosition describe the same thing, the place of the pivot. The UI
// layout pass (and Reconcile) keeps them in step: whichever of the two was written since the
// last pass wins and the other is derived from it; when neither was, localPosition follows the
// anchored position (the parent may have been resized). See docs/ui.md.
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace engine {

// An axis-aligned rectangle: `x`, `y` the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// The layout passes write rect values (and the few other values they drive) through StoreLayout:
// a value with the bits the field has already is not stored, so its cache line stays clean; any
// other is stored and counted, so a pass that leaves the count as it found it changed nothing.
namespace layout_detail {
inline std::uint64_t changes = 0;
}
inline std::uint64_t LayoutChanges() { return layout_detail::changes; }
template <typename T>
void StoreLayout(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    ++layout_detail::changes;
}

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    RectTransform() { isRect_ = true; }

    // The rectangle in this object's local space (the pivot is the origin), from the parent's
    // current size. A parent that is not a rect counts as a zero-size rect at its origin.
    Rect rect() const;
    // The same for a given parent size; the layout pass passes sizes down instead of
    // recomputing them up the chain.
    Rect RectFor(glm::vec2 parentSize) const {
        glm::vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
        glm::vec2 min = -pivot * size;
        return {min.x, min.y, size.x, size.y};
    }
    glm::vec2 size() const { return rect().size(); }

    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Makes the rect `size` units long on `axis`, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Sets the anchored position and brings localPosition in step at once.
    void SetAnchoredPosition(glm::vec2 value);
    // Brings localPosition and anchoredPosition in step now (the layout pass does this for
    // everything under a canvas every time it runs).
    void Reconcile();
    void Reconcile(glm::vec2 parentSize, glm::vec2 parentPivot);

    // The corners in world space (screen pixels under a canvas): bottom left, top left,
    // top right, bottom right.
    void GetWorldCorners(glm::vec3 corners[4]) const;
    // The world rectangle's bounding box in screen pixels.
    Rect ScreenRect() const;

    // The size of the parent rect (zero when the parent is not a rect).
    glm::vec2 ParentSize() const;

private:
    // The pivot's place in the parent's local space for anchoredPosition (0, 0).
    glm::vec2 AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const;

    friend class UiSystem;
    // Beside the public fields above: a layout pass reads them together.
    bool synced_ = false;
    glm::vec2 syncedLocal_{0.0f};
    glm::vec2 syncedAnchored_{0.0f};

    // The UI pass's world matrix of this rect, kept while its local values and its parent's
    // matrix (by version) stay the same; version 0: none yet.
    struct UiWorld {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::uint64_t parent = 0;
        std::uint64_t version = 0;
        glm::mat4 world{1.0f};
    };
    UiWorld uiWorld_;
};

}  // namespace engine
