/*
 * Registers the row layout, which adds no fields of its own.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}

}  // namespace engine
