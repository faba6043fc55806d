/*
 * Supplies what drawn widgets share: access to their rect, and the colour they draw with once the
 * layout's tint and opacity are multiplied in.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    // Null when there is no transform or it is a plain one, so the result needs checking.
    Transform* t = transform();
    return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
}

Color Graphic::Resolve(const Color& c, const GraphicPlacement& at) {
    return {c.r * at.tint.r, c.g * at.tint.g, c.b * at.tint.b, c.a * at.tint.a * at.alpha};
}

IDLEPARK_REGISTER_COMPONENT(Graphic, Behaviour) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
