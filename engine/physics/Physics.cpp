/*
 * Packs each static query into one PhysicsCast and hands it to the current engine's physics
 * service, which fills a list of hits. The single-hit queries take the front of that list, and the
 * others return it whole. The service is looked up on every call, so queries follow whichever
 * engine is current.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsService.h"

namespace engine {
namespace {

// Radius 0 asks for a ray, anything larger for a sphere sweep. With `all` false only the nearest
// hit is wanted. Direction and distance go in as given.
std::vector<RaycastHit> Run(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance, int layerMask,
                            bool all) {
    std::vector<RaycastHit> hits;
    PhysicsCast cast{.origin = origin, .direction = direction, .distance = maxDistance, .radius = radius, .all = all};
    Engine::Current().Get<PhysicsService>().Cast(cast, layerMask, hits);
    return hits;
}

// On a miss `hit` keeps what the caller had in it, so read it only after true.
bool First(std::vector<RaycastHit> hits, RaycastHit& hit) {
    if (hits.empty()) return false;
    hit = std::move(hits.front());
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return First(Run(ray.origin, ray.direction, 0.0f, maxDistance, layerMask, false), hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    return !Run(ray.origin, ray.direction, 0.0f, maxDistance, layerMask, false).empty();
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return Run(ray.origin, ray.direction, 0.0f, maxDistance, layerMask, true);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    return First(Run(origin, direction, radius, maxDistance, layerMask, false), hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask) {
    return Run(ray.origin, ray.direction, radius, maxDistance, layerMask, true);
}

void Physics::SyncTransforms() { Engine::Current().Get<PhysicsService>().SyncTransforms(); }

// The flag lives in the service, so it applies to the current engine only.
void Physics::SetAutoSyncTransforms(bool enabled) { Engine::Current().Get<PhysicsService>().autoSyncTransforms = enabled; }

}  // namespace engine
