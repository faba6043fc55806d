#pragma once
// A half-line in world space: origin plus direction (unit length, or zero when built from a
// zero vector; queries with a zero direction hit nothing).
#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& origin_, const glm::vec3& direction_)
        : origin(origin_), direction(glm::length(direction_) > 0.0f ? glm::normalize(direction_) : glm::vec3(0.0f)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
