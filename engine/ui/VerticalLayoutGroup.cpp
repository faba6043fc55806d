/*
 * Registers the component; it adds no fields of its own.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {}

}  // namespace engine
