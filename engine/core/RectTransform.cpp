/*
 * Turns anchors, pivot and size delta into rectangles and keeps the two records of the pivot's
 * place in step. Parent sizes are worked out up the chain on each call, so changed anchors show in
 * rect() at once. localPosition, and with it the world corners, follows only when Reconcile runs;
 * the edge and size setters write the layout fields without running it.
 */
#include "engine/core/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {
const RectTransform* ParentRect(const Transform& t) {
    Transform* p = t.parent();
    return p && p->isRect() ? static_cast<const RectTransform*>(p) : nullptr;
}
}  // namespace

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect(*this);
    return p ? p->rect().size() : glm::vec2(0.0f);
}

Rect RectTransform::rect() const { return RectFor(ParentSize()); }

// Moves the lower-left edge and leaves offsetMax where it was. With pivot 0.5, sizeDelta 100 and
// anchoredPosition 0, the edge is at -50; setting -30 gives offset 20, sizeDelta 80 and position
// 10, so the upper edge stays at 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    glm::vec2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    glm::vec2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    glm::vec2 parentSize = ParentSize();
    // The anchored span already supplies part of the length: for size 300 with anchors 0 to 1 in a
    // parent of 400, sizeDelta becomes -100.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

glm::vec2 RectTransform::AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    glm::vec2 parentMin = -parentPivot * parentSize;
    glm::vec2 lo = parentMin + anchorMin * parentSize;
    glm::vec2 hi = parentMin + anchorMax * parentSize;
    return lo + (hi - lo) * pivot;
}

void RectTransform::Reconcile() {
    const RectTransform* p = ParentRect(*this);
    if (p) Reconcile(p->rect().size(), p->pivot);
    else Reconcile(glm::vec2(0.0f), glm::vec2(0.0f));
}

void RectTransform::Reconcile(glm::vec2 parentSize, glm::vec2 parentPivot) {
    glm::vec2 ref = AnchorReference(parentSize, parentPivot);
    glm::vec2 local(localPosition);
    glm::vec2 anchored = anchoredPosition;
    if (!synced_) {
        // Never laid out: a copy of a live object (or an object that code has already
        // placed) carries its place in localPosition; a fresh object from set-up data
        // carries it in the anchored position.
        if (local != glm::vec2(0.0f)) anchored = local - ref;
        else local = anchored + ref;
    } else if (anchored != syncedAnchored_) {
        // Tested before localPosition, so the anchored position wins when both were written.
        local = anchored + ref;
    } else if (local != syncedLocal_) {
        anchored = local - ref;
    } else {
        local = anchored + ref;
    }
    StoreLayout(anchoredPosition, anchored);
    StoreLayout(localPosition.x, local.x);
    StoreLayout(localPosition.y, local.y);
    StoreLayout(synced_, true);
    StoreLayout(syncedLocal_, local);
    StoreLayout(syncedAnchored_, anchored);
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    anchoredPosition = value;
    Reconcile();
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    Rect r = rect();
    glm::mat4 m = localToWorldMatrix();
    glm::vec2 pts[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(pts[i], 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        // A rotated rect can have its extremes at any corner, so all four are compared.
        lo = glm::min(lo, glm::vec2(c[i]));
        hi = glm::max(hi, glm::vec2(c[i]));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
