/*
 * Turns one stored number into anchor and fill changes on other objects; the number is cleaned on
 * reading as well as on setting, since set-up data can fill it directly.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {
// NaN is tested first because comparisons with it are false, so a clamp alone may let it through.
float Clean(float v) { return std::isnan(v) ? 0.0f : Mathf::Clamp01(v); }
}  // namespace

float Slider::value() const { return Clean(value_); }

void Slider::SetValue(float v) {
    value_ = Clean(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float v = value();
    if (RectTransform* fill = fillRect.Get()) {
        StoreLayout(fill->anchorMin.x, 0.0f);
        StoreLayout(fill->anchorMax.x, v);
    }
    if (Image* image = fillImage.Get()) StoreLayout(image->fillAmount, v);
    // Equal anchors move the handle without stretching it: 0.25 puts both a quarter of the way
    // along its parent.
    if (RectTransform* handle = handleRect.Get()) {
        StoreLayout(handle->anchorMax.x, v);
        StoreLayout(handle->anchorMin.x, v);
    }
}

void Slider::DescribeFields(TypeBuilder<Slider>& t) {
    // Binds the raw member, bypassing SetValue, so a loaded 1.5 stays stored while value() gives
    // 1.
    t.Field("value", &Slider::value_);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("fillImage", &Slider::fillImage);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("interactable", &Slider::interactable);
}

IDLEPARK_REGISTER_COMPONENT(Slider, Behaviour) { Slider::DescribeFields(t); }

}  // namespace engine
