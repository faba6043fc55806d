/*
 * Finds where something can be shown without covering a button. Buttons collects the visible areas
 * of the usable buttons, and a caller can hand that list to ClearHeight, which searches both ways
 * from a wished height for a free one.
 */
#include "mainscreen/ScreenSpots.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "popups/PopupManager.h"

namespace {

// The part of `r` that shows through the masks above `go`; empty (width 0) when none does.
engine::Rect Visible(engine::Rect r, const engine::GameObject& go) {
    // Each enabled mask on the way up cuts the rectangle further, so nested masks leave only their
    // common part.
    for (const engine::GameObject* up = go.parentObject(); up; up = up->parentObject()) {
        const auto* mask = up->GetComponent<engine::RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const engine::Rect m = static_cast<engine::RectTransform*>(up->transform())->ScreenRect();
        const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
        const float x1 = std::min(r.x + r.width, m.x + m.width), y1 = std::min(r.y + r.height, m.y + m.height);
        if (x1 <= x0 || y1 <= y0) return {};
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

}  // namespace

bool ScreenSpots::Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict: rectangles that only touch at an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<engine::Rect> ScreenSpots::Buttons(const engine::GameObject& canvas) {
    // While a popup is open only its own buttons count, not the canvas's.
    const Qo::Popup* popup = Qo::PopupManager::Exists() ? Qo::PopupManager::Instance()->CurrentPopup.Get() : nullptr;
    const engine::GameObject& scope = popup ? *popup->gameObject() : canvas;
    std::vector<engine::Rect> rects;
    for (engine::Button* b : scope.GetComponentsInChildren<engine::Button>()) {
        if (!b->enabled() || !b->interactable) continue;
        const engine::GameObject& go = *b->gameObject();
        const engine::Rect shown = Visible(static_cast<engine::RectTransform*>(go.transform())->ScreenRect(), go);
        if (shown.width > 0) rects.push_back(shown);
    }
    return rects;
}

float ScreenSpots::ClearHeight(float x, glm::vec2 size, float wished, float low, float high,
                               const std::vector<engine::Rect>& avoid, float margin, float step) {
    auto clear = [&](float y) {
        const engine::Rect box{x - size.x * 0.5f - margin, y - size.y * 0.5f - margin, size.x + 2 * margin, size.y + 2 * margin};
        return std::none_of(avoid.begin(), avoid.end(), [&](const engine::Rect& r) { return Overlap(r, box); });
    };
    const float reach = std::max(wished - low, high - wished);
    // Nearest heights come first, the lower value before the higher. With wished 100, low 80, high
    // 110 and step 10 it tries 100, 90, 110, 80. step must be above 0, or the loop may not end.
    for (float offset = 0; offset <= reach; offset += step) {
        if (const float y = wished - offset; y >= low && y <= high && clear(y)) return y;
        if (const float y = wished + offset; offset > 0 && y >= low && y <= high && clear(y)) return y;
    }
    // No height was clear, so the caller gets the wished one even though it may overlap.
    return wished;
}
