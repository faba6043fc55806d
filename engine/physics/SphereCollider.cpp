/*
 * Registers SphereCollider with Collider as its base and its two fields by name.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

IDLEPARK_REGISTER_COMPONENT(SphereCollider, Collider) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

}  // namespace engine
