#pragma once
// Physics queries against the colliders of the current engine's scene. Rules, for every query:
// - only colliders that are enabled and on objects active in the hierarchy take part;
// - a collider takes part when its object's layer is in `layerMask`;
// - a ray that starts inside a collider does not hit it; a sphere that overlaps a collider
//   where it starts does not hit it;
// - `maxDistance` is measured along the direction from the origin (for a sphere, the distance
//   its centre travels); the direction need not be unit length; a zero direction hits nothing.
// Colliders that moved since the last query are brought up to date first.
//
//   RaycastHit hit;
//   if (Physics::Raycast(cam->ScreenPointToRay(pointer), hit, Physics::kInfinity, LayerMask::GetMask({"Ground"})))
//       Spawn(hit.point);
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~LayerMask::Bit(kIgnoreRaycastLayer);

    // The nearest hit along the ray within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    // Whether anything is hit.
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    // Every collider the ray passes through, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);

    // The first collider a sphere of `radius` touches when swept along the ray.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = kDefaultRaycastLayers);
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    // Every collider the swept sphere touches, nearest first.
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                                 int layerMask = kDefaultRaycastLayers);

    // Hands every moved collider to the backend now.
    static void SyncTransforms();
    // Whether every query syncs first (the default) or only the first of each frame
    // (PhysicsService::autoSyncTransforms).
    static void SetAutoSyncTransforms(bool enabled);
};

}  // namespace engine
