#pragma once
// Shared read-only vector values, used to reset a node's local placement.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Constants {
public:
    static inline const glm::quat QuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    static inline const glm::vec2 Vec2_Zero{0.0f, 0.0f};
    static inline const glm::vec2 Vec2_One{1.0f, 1.0f};
    static inline const glm::vec3 Vec3_Zero{0.0f, 0.0f, 0.0f};
    static inline const glm::vec3 Vec3_One{1.0f, 1.0f, 1.0f};
};
