/*
 * Registers the four settings of a canvas group with the type registry, each under the name of its
 * member.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(CanvasGroup, Behaviour) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
