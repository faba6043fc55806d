/*
 * Turns an image widget into one quad for the draw list and answers size questions from the
 * registered picture, if there is one.
 */
#include "engine/ui/Image.h"

#include "engine/core/Mathf.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    auto size = sprite.empty() ? std::nullopt : Pictures::Size(sprite);
    if (!rt || !size) return;
    // Size delta equals the real size only when the anchors coincide; stretched across a parent of
    // 800, a picture of 64 would become 864 wide.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = *size;
}

void Image::Emit(DrawList& list, const GraphicPlacement& at) const {
    // A missing picture is reported, yet its quad is still appended under that name.
    if (!sprite.empty() && !Pictures::Has(sprite)) Pictures::WarnMissing(sprite);
    UiItem item;
    item.kind = UiItem::Kind::Quad;
    item.quad.min = at.min;
    item.quad.size = at.size;
    item.quad.rotation = at.rotation;
    item.quad.pivot = at.pivot;
    item.quad.picture = sprite;
    item.quad.color = Resolve(color, at);
    item.quad.cornerRadius = cornerRadius * at.scale;
    // Clamped here because the field itself may hold values outside 0 to 1.
    item.quad.fillAmount = Mathf::Clamp01(fillAmount);
    list.ui.push_back(std::move(item));
}

glm::vec2 Image::PreferredSize(float) const {
    auto size = sprite.empty() ? std::nullopt : Pictures::Size(sprite);
    return size ? *size : glm::vec2(-1.0f);
}

IDLEPARK_REGISTER_COMPONENT(Image, Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("cornerRadius", &Image::cornerRadius);
}

}  // namespace engine
