/*
 * Turns a collider's local setup into a world-space shape and keeps its membership of the physics
 * service in step with being enabled.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsShape Collider::WorldShape() const {
    const ColliderLocalShape local = localShape();
    const Transform& t = *transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    PhysicsShape s;
    s.kind = local.kind;
    s.position = t.TransformPoint(local.center);
    s.rotation = glm::normalize(t.rotation());
    // Absolute values keep half extents from going negative under a mirrored scale: size 2 at
    // scale -3 gives 3.
    s.halfExtents = glm::abs(local.size) * scale * 0.5f;
    s.radius = std::fabs(local.radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Engine::Current().Get<PhysicsService>().Add(*this); }

void Collider::OnDisable() {
    // Find rather than Get: with no service there is nothing to leave.
    if (auto* service = Engine::Current().Find<PhysicsService>()) service->Remove(*this);
}

IDLEPARK_REGISTER_COMPONENT(Collider, Behaviour) {}

}  // namespace engine
