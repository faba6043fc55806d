/*
 * Converts points between world, viewport (0 to 1 across the screen) and pixel space for a
 * perspective camera posed by its Transform, and makes rays from screen positions. The screen
 * versions go through the viewport ones, which share one tangent and aspect ratio, so both
 * directions agree. The view matrix and the tangent are cached in derived_ and checked on read.
 * Enabled cameras are listed in WorldService, which the static lookups read.
 */
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderService.h"
#include "engine/world/WorldService.h"

namespace engine {
namespace {

// In degrees. The limits keep the half-angle tangent above zero and finite; it is a divisor in
// WorldToViewportPoint.
constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = 179.0f;

}  // namespace

Camera* Camera::main() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    WorldService* world = engine->Find<WorldService>();
    return world ? world->mainCamera() : nullptr;
}

// The list is returned by value, so cameras may be enabled or disabled while a caller walks it.
// Empty without an engine or world service.
std::vector<Camera*> Camera::allCameras() {
    Engine* engine = Engine::CurrentOrNull();
    WorldService* world = engine ? engine->Find<WorldService>() : nullptr;
    return world ? world->cameras.Items() : std::vector<Camera*>{};
}

// A zero-sized screen counts as one pixel, which keeps aspect() and ScreenToViewportPoint from
// dividing by zero.
int Camera::pixelWidth() const { return std::max(Screen::width(), 1); }
int Camera::pixelHeight() const { return std::max(Screen::height(), 1); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

float Camera::TanHalfFov() const {
    std::uint32_t bits;
    std::memcpy(&bits, &fieldOfView, sizeof bits);
    // Comparing bits catches direct writes to the field, and an unchanged NaN still matches
    // itself.
    if (!derived_.tanMade || derived_.fovBits != bits) {
        derived_.tanHalfFov = std::tan(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)) * 0.5f);
        derived_.fovBits = bits;
        derived_.tanMade = true;
    }
    return derived_.tanHalfFov;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = *transform();
    const std::uint64_t version = t.worldVersion();
    if (derived_.worldVersion != version) {
        // The conjugate inverts only a unit quaternion, hence the normalize. Scale is left out of
        // the view.
        glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation())));
        derived_.worldToCamera = inverseRotation * glm::translate(glm::mat4(1.0f), -t.position());
        derived_.worldVersion = version;
    }
    return derived_.worldToCamera;
}

glm::mat4 Camera::projectionMatrix() const {
    // Near must be above zero and far beyond it, or the matrix would divide by zero.
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 local = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    float depth = local.z;
    // Divide by depth as the projection does; a point in the camera's own plane has no
    // projection, so it is pushed a hair in front of it.
    float w = std::fabs(depth) < 1e-12f ? 1e-12f : depth;
    float tanHalf = TanHalfFov();
    float ndcX = local.x / (w * tanHalf * aspect());
    float ndcY = local.y / (w * tanHalf);
    // With tanHalf 1 and aspect 2, local (2, 1, 4) gives (0.625, 0.625, 4). Behind the camera z is
    // negative and x and y come out mirrored, so callers must check z.
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ViewportDirection(const glm::vec3& viewport) const {
    float tanHalf = TanHalfFov();
    // Not unit length: z is 1, so multiplying by a depth lands on the plane at that depth.
    return {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = *transform();
    return t.position() + glm::normalize(t.rotation()) * (ViewportDirection(viewport) * viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const Transform& t = *transform();
    glm::quat rotation = glm::normalize(t.rotation());
    glm::vec3 direction = ViewportDirection(viewport);
    // The ray starts on the near plane, or at the camera if that distance is negative; viewport.z
    // is ignored.
    return Ray(t.position() + rotation * (direction * std::max(nearClipPlane, 0.0f)), rotation * direction);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() { Engine::Current().Get<WorldService>().cameras.Add(*this); }

void Camera::OnDisable() {
    // Without a world service there is no list to leave.
    if (auto* world = Engine::Current().Find<WorldService>()) world->cameras.Remove(*this);
}

IDLEPARK_REGISTER_COMPONENT(Camera, Behaviour) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
