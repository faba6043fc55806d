#pragma once
// A box of `size` (local units) centred at `center` in the object's local space.
//   {"type": "BoxCollider", "center": [0, -0.05, 0], "size": [100, 0.1, 120]}
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    ColliderLocalShape localShape() const override {
        return {.kind = PhysicsShape::Kind::Box, .center = center, .size = size};
    }
};

}  // namespace engine
