#pragma once
// A sphere of `radius` (local units) centred at `center` in the object's local space.
//   {"type": "SphereCollider", "center": [0, 1, 0], "radius": 1.5}
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    ColliderLocalShape localShape() const override {
        return {.kind = PhysicsShape::Kind::Sphere, .center = center, .radius = radius};
    }
};

}  // namespace engine
