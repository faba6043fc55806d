/*
 * Scrolls a content rect inside a view by changing the content's anchored position. Bounds
 * measures both in the view's local space; the normalized positions and ClampContent work from
 * that measurement, and MoveContent turns a view-space offset into the content's parent units.
 * Dragging and the wheel set the anchored position directly and then clamp. A drag depends on
 * OnBeginDrag having stored the starting pointer and content positions.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The assigned viewport, else this object's own rect; null when it has neither.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    Transform* t = transform();
    return t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

bool ScrollRect::Bounds(Rect& view, Rect& bounds) const {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->rect();
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    glm::mat4 toView = v->worldToLocalMatrix();
    // Starts inside out so that the first corner sets both ends. The result is the axis-aligned
    // box around all four corners, which also covers content that is rotated or scaled against the
    // view.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& w : corners) {
        glm::vec2 p(toView * glm::vec4(w, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
    Canvas::ForceUpdateCanvases();
    Rect view, bounds;
    if (!Bounds(view, bounds)) return 0;
    float hidden = bounds.size()[axis] - view.size()[axis];
    // Content that fits has no range to divide by, so the answer is just one end or the other.
    if (hidden <= 0) return view.min()[axis] > bounds.min()[axis] ? 1.0f : 0.0f;
    // 0 is the left or bottom end, 1 the right or top. With a view from 0 to 100 and content from
    // -50 to 250, 200 units are hidden and the result is 50 / 200 = 0.25.
    return (view.min()[axis] - bounds.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    Canvas::ForceUpdateCanvases();
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    float hidden = bounds.size()[axis] - view.size()[axis];
    // The reverse of NormalizedPosition: with the view's minimum at 0, 200 units hidden and value
    // 0.25, the content's minimum must be at -50.
    float wantedMin = view.min()[axis] - value * hidden;
    glm::vec2 offset(0.0f);
    offset[axis] = wantedMin - bounds.min()[axis];
    MoveContent(offset);
    // Brings a value outside 0 to 1 back to the nearest end, and puts content smaller than the
    // view at its top left.
    if (movementType != MovementType::Unrestricted) ClampContent();
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(0, v); }

// Moves the content so that it leaves no gap at the view's edges where it is large enough to cover
// them; true when it moved. Both axes are handled, whatever horizontal and vertical say. For a
// view from 0 to 100, content from 20 to 320 moves by -20, and content from -250 to 50 moves by
// 50.
bool ScrollRect::ClampContent() {
    if (movementType == MovementType::Unrestricted) return false;
    Rect view, bounds;
    if (!Bounds(view, bounds)) return false;
    glm::vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float vmin = view.min()[axis], vmax = view.max()[axis];
        float cmin = bounds.min()[axis], cmax = bounds.max()[axis];
        if (cmax - cmin <= vmax - vmin) {
            // Smaller than the view: top edge to the view's top, left edge to its left.
            offset[axis] = axis == 1 ? vmax - cmax : vmin - cmin;
        } else if (cmin > vmin) {
            offset[axis] = vmin - cmin;
        } else if (cmax < vmax) {
            offset[axis] = vmax - cmax;
        }
    }
    // Rounding leftovers do not count as a move.
    if (std::abs(offset.x) < 1e-4f && std::abs(offset.y) < 1e-4f) return false;
    MoveContent(offset);
    return true;
}

void ScrollRect::MoveContent(glm::vec2 viewOffset) {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    // The offset is in view units; the content moves in its parent's units.
    glm::vec3 a = v->TransformPoint(glm::vec3(0.0f));
    // Subtracting two transformed points cancels the translation and keeps rotation and scale. If
    // the parent is at half the view's scale, 10 view units become 20 of the parent's.
    glm::vec3 b = v->TransformPoint(glm::vec3(viewOffset, 0.0f));
    Transform* parent = c->parent();
    glm::vec2 delta = parent ? glm::vec2(parent->InverseTransformPoint(b) - parent->InverseTransformPoint(a)) : glm::vec2(b - a);
    c->SetAnchoredPosition(c->anchoredPosition + delta);
}

bool ScrollRect::ToContentSpace(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* v = viewRect();
    if (!v) return false;
    // The parent's space is the one anchoredPosition moves in, and it stays put while the content
    // is dragged; the content's own space would shift under the pointer.
    Transform* parent = content ? content->parent() : nullptr;
    Transform* space = parent ? parent : v;
    local = glm::vec2(space->InverseTransformPoint(glm::vec3(screen, 0.0f)));
    return true;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !content || !isActiveAndEnabled()) return;
    if (!ToContentSpace(e.position, dragStartPointer_)) return;
    dragStartContent_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content || !isActiveAndEnabled()) return;
    glm::vec2 now;
    if (!ToContentSpace(e.position, now)) return;
    glm::vec2 delta = now - dragStartPointer_;
    // Counted from the start of the drag and not from the last event, so a pointer that overshoots
    // a clamped edge must come back the same distance before the content follows.
    glm::vec2 pos = dragStartContent_;
    if (horizontal) pos.x += delta.x;
    if (vertical) pos.y += delta.y;
    content->SetAnchoredPosition(pos);
    ClampContent();
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    glm::vec2 delta = e.scrollDelta;
    delta.y = -delta.y;  // a wheel turned away shows what lies above: the content moves down
    if (vertical && !horizontal) {
        // With one axis enabled, the stronger wheel direction drives it: a scrollDelta of (3, -1)
        // on a vertical list becomes (0, 3).
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    content->SetAnchoredPosition(content->anchoredPosition + delta * scrollSensitivity);
    ClampContent();
}

// The drag state is not among the registered fields; OnBeginDrag sets it afresh.
IDLEPARK_REGISTER_COMPONENT(ScrollRect, Behaviour) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace engine
