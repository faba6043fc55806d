/*
 * Registers Rigidbody as a component with an empty field list.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(Rigidbody, void) {}

}  // namespace engine
