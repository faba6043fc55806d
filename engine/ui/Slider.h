#pragma once
// A 0..1 gauge. SetValue clamps; the fill follows at once: fillRect's right anchor moves to the
// value (its left anchor at 0), fillImage's fillAmount becomes the value, and handleRect's
// anchors sit at the value. Either fill (or both) may be set.
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Image;

class Slider : public Behaviour {
public:
    UiKind uiKind() const override { return UiKind::Slider; }
    Ref<RectTransform> fillRect;
    Ref<Image> fillImage;
    Ref<RectTransform> handleRect;
    bool interactable = true;

    float value() const;
    // Clamped to 0..1; not-a-number counts as 0.
    void SetValue(float value);
    // Applies the value to the fill and handle (the layout pass also does it, for values
    // that came from set-up data).
    void UpdateVisuals();

    static void DescribeFields(TypeBuilder<Slider>& t);

private:
    float value_ = 0;
};

}  // namespace engine
