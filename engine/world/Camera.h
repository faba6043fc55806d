#pragma once
// A perspective camera looking along its object's forward axis. The world is left-handed:
// +x right, +y up, +z forward. The camera covers the whole screen (engine::Screen).
//
// Coordinate spaces of the conversions:
//   screen    pixels, origin at the bottom left, y up; z = depth in world units in front of
//             the camera (along its forward axis)
//   viewport  0..1 across the screen on x and y, same z as screen
// A point behind the camera projects with a negative z.
//
// Camera::main() is the first active camera tagged "MainCamera", else the first active camera.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/physics/Ray.h"

namespace engine {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.53f, 0.78f, 0.92f, 1.0f};  // what the frame is cleared to

    static Camera* main();
    static std::vector<Camera*> allCameras();  // the active ones, in the order they became active

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height

    // World to camera space (x right, y up, z forward, in world units; the object's scale is
    // ignored) and camera space to clip space (OpenGL's: depth -1 at near to 1 at far).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space direction through a viewport point, scaled to depth 1.
    glm::vec3 ViewportDirection(const glm::vec3& viewport) const;
    float TanHalfFov() const;

    // What the conversions derive from the pose and the field of view, made again only when
    // the transform's world pose or the field of view changed (many icons follow the animals
    // through one camera every frame).
    struct Derived {
        std::uint64_t worldVersion = 0;  // 0: not made yet
        glm::mat4 worldToCamera{1.0f};
        std::uint32_t fovBits = 0;
        bool tanMade = false;
        float tanHalfFov = 0;
    };
    mutable Derived derived_;
};

}  // namespace engine
