#include "engine/ui/LayoutElement.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(LayoutElement, Behaviour) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
}

}  // namespace engine
