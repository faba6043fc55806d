/*
 * Registers RectMask2D as a Behaviour component, with no fields listed.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(RectMask2D, Behaviour) {}

}  // namespace engine
