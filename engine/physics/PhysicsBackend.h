#pragma once
// The geometry behind the engine's physics queries. The engine keeps the colliders, their
// layers and the query rules (layer masks, ignoring what a query starts inside, ordering);
// a backend only stores world-space shapes and sweeps rays and spheres through them.
// BulletPhysicsBackend is the one in use; another (a plain list, a phone's own library) can
// stand in through PhysicsService::SetBackend.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using PhysicsBodyId = std::uint64_t;

// A shape placed in the world: a box (half extents along its rotated axes) or a sphere.
struct PhysicsShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    glm::vec3 position{0.0f};                      // centre, world space
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};    // boxes only
    glm::vec3 halfExtents{0.5f};                   // boxes only, world units
    float radius = 0.5f;                           // spheres only, world units

    bool operator==(const PhysicsShape&) const = default;
};

struct PhysicsBackendHit {
    PhysicsBodyId body = 0;
    float distance = 0;   // along the cast, from its origin
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Decides per body whether a cast may hit it.
using PhysicsBodyFilter = std::function<bool(PhysicsBodyId)>;

struct PhysicsCast {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    float distance = 0;                     // finite, > 0
    float radius = 0;                       // 0: a ray; > 0: a swept sphere
    bool all = false;                       // false: the nearest hit only
};

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    // Adds the body, or moves/reshapes it when it exists.
    virtual void SetBody(PhysicsBodyId id, const PhysicsShape& shape) = 0;
    virtual void RemoveBody(PhysicsBodyId id) = 0;
    virtual int bodyCount() const = 0;
    // Appends the hits of `cast` on bodies that `accept` lets through, in no particular order.
    // A body is hit at most once.
    virtual void Cast(const PhysicsCast& cast, const PhysicsBodyFilter& accept, std::vector<PhysicsBackendHit>& out) = 0;
};

}  // namespace engine
