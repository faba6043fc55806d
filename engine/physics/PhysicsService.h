#pragma once
// Keeps the backend's bodies in step with the live colliders and answers the queries behind
// Physics. Colliders join while enabled and active in the hierarchy. Before each query the
// service walks its colliders and hands the backend only those whose world shape may have
// changed: a transform on the way to the root was moved, rotated, scaled or re-parented, or
// the collider's own set-up changed. Everything else stays as the backend has it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Transform;

class PhysicsService final : public EngineService {
public:
    PhysicsService();
    ~PhysicsService() override;

    void Add(Collider& collider);
    void Remove(const Collider& collider);
    int colliderCount() const { return int(entries_.size()); }

    // Swaps the geometry backend; every collider is handed to the new one at the next sync.
    void SetBackend(std::unique_ptr<PhysicsBackend> backend);
    PhysicsBackend& backend() { return *backend_; }

    // Brings the backend up to date now (queries do this themselves).
    void SyncTransforms();

    // true (the default): every query first hands the moved colliders to the backend. false:
    // only the first query of each frame does (and SyncTransforms), so a collider moved later in
    // that frame is met where it stood until the next frame. For worlds whose colliders stand
    // still while many queries run, as a park of walking animals probing fixed fences.
    bool autoSyncTransforms = true;

    // Runs `cast` (its distance may be infinite) against colliders on `layerMask`, skipping those
    // that the cast starts inside of (for a sphere: that it overlaps at its start). Appends the
    // hits nearest first and returns whether there was any.
    bool Cast(PhysicsCast cast, int layerMask, std::vector<RaycastHit>& out);

private:
    struct PoseLink {
        const Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    struct Entry {
        Ref<Collider> collider;
        PhysicsBodyId id = 0;
        bool inBackend = false;
        ColliderLocalShape local;
        std::vector<PoseLink> chain;  // the collider's transform, then each parent up to the root
        PhysicsShape world;
        float boundingRadius = 0;     // of `world`, about its centre
    };

    bool IsCurrent(const Entry& entry, const Collider& collider) const;
    void Capture(Entry& entry, const Collider& collider);

    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<PhysicsBodyId, Entry*> byId_;
    std::vector<PhysicsBackendHit> scratch_;
    std::int64_t syncedFrame_ = -1;          // the frame of the last sync
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};  // around every collider, as of the last sync
};

}  // namespace engine
