#pragma once
// A scrolling list: `content` (a rect, usually a child of the viewport, sized by a layout group
// and a ContentSizeFitter) moves inside `viewport` (or this object's rect) when dragged or
// wheeled. Normalized positions are 0 at the bottom (left) and 1 at the top (right). With
// Clamped (and Elastic, which behaves the same here) the layout pass keeps the content covering
// the viewport; a content smaller than the viewport sits at its top (left) edge.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    UiKind uiKind() const override { return UiKind::ScrollRect; }
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 20;  // canvas units per wheel step

    // Both lay out the canvases first, so they see the content's current size.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void StopMovement() {}

    // Moves the content back inside the limits; true when it moved. The layout pass calls it.
    bool ClampContent();

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    RectTransform* viewRect() const;
    // The view's rect and the content's bounds, both in the view's local space.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    void MoveContent(glm::vec2 viewOffset);
    bool ToContentSpace(glm::vec2 screen, glm::vec2& local) const;

    bool dragging_ = false;
    glm::vec2 dragStartPointer_{0.0f};
    glm::vec2 dragStartContent_{0.0f};
};

}  // namespace engine
