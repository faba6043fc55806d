/*
 * Registers BoxCollider under Collider, with its center and size as named fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(BoxCollider, Collider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

}  // namespace engine
