#pragma once
// The base of the colliders that physics queries find. A collider takes part while it is
// enabled and its object is active in the hierarchy; its layer is its object's layer, read at
// query time. Its world shape follows the object's transform (position, rotation and scale
// through the parents); the query service picks up moves lazily, before the next query.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsBackend.h"

namespace engine {

class Rigidbody;

// What a collider is set up with, in its object's local space.
struct ColliderLocalShape {
    PhysicsShape::Kind kind = PhysicsShape::Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // boxes
    float radius = 0.5f;   // spheres
    bool operator==(const ColliderLocalShape&) const = default;
};

class Collider : public Behaviour {
public:
    virtual ColliderLocalShape localShape() const = 0;
    // The shape in world space for the object's pose now. A box scales with the object on each
    // axis; a sphere's radius scales with the largest axis of the object's scale.
    PhysicsShape WorldShape() const;
    // The Rigidbody on this object or the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
