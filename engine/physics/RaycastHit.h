#pragma once
// One hit of a physics query.
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {

class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};    // where the ray (or the swept sphere) touches the collider, world space
    glm::vec3 normal{0.0f};   // the collider's surface normal there, unit length
    float distance = 0;       // from the query's origin along its direction
    Ref<Collider> collider;

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;  // the collider's attached Rigidbody, if any
};

}  // namespace engine
