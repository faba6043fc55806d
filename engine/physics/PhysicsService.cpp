/*
 * Answers ray and sphere casts by keeping a geometry backend in step with the live colliders. Each
 * collider gets an Entry, owned by entries_ and found by id through byId_, that remembers the pose
 * and shape last captured. SyncTransforms compares that snapshot with the collider's present
 * state, refreshes what differs and rebuilds the bounds around everything. Cast then shortens the
 * sweep to those bounds, filters bodies by layer and starting overlap, and sorts what the backend
 * found.
 */
#include "engine/physics/PhysicsService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletPhysicsBackend.h"
#include "engine/physics/LayerMask.h"

namespace engine {
namespace {

// A box uses its half diagonal, which holds at any rotation: half extents (3, 4, 0) give 5.
float BoundingRadius(const PhysicsShape& s) {
    return s.kind == PhysicsShape::Kind::Sphere ? s.radius : glm::length(s.halfExtents);
}

// Whether a sphere of `radius` about `point` (a point when 0) overlaps the inside of `shape`.
// Touching the surface does not count: a cast that starts there still hits.
bool StartsInside(const PhysicsShape& shape, const glm::vec3& point, float radius) {
    if (shape.kind == PhysicsShape::Kind::Sphere) return glm::length(point - shape.position) < shape.radius + radius;
    // In the box's own axes the test needs only a clamp against the half extents.
    glm::vec3 local = glm::inverse(shape.rotation) * (point - shape.position);
    glm::vec3 nearest = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
    // The clamp changed nothing, so the point is in the box or on its surface. With half extents
    // 0.5, a ray starting at (0.5, 0, 0) has a gap of 0 on x and is not inside; a sphere with any
    // positive radius reaches in from there.
    if (nearest == local) {
        glm::vec3 gap = shape.halfExtents - glm::abs(local);
        return std::min({gap.x, gap.y, gap.z}) > 0.0f || radius > 0.0f;
    }
    return glm::length(local - nearest) < radius;
}

}  // namespace

PhysicsService::PhysicsService() : EngineService(ServiceOrder::Physics), backend_(std::make_unique<BulletPhysicsBackend>()) {}

PhysicsService::~PhysicsService() = default;

void PhysicsService::Add(Collider& collider) {
    PhysicsBodyId id = collider.GetInstanceID();
    if (byId_.count(id)) return;
    auto entry = std::make_unique<Entry>();
    entry->collider = &collider;
    entry->id = id;
    // The map's raw pointer stays valid when entries_ grows, because each Entry has its own heap
    // allocation.
    byId_.emplace(id, entry.get());
    entries_.push_back(std::move(entry));
}

void PhysicsService::Remove(const Collider& collider) {
    auto it = byId_.find(collider.GetInstanceID());
    if (it == byId_.end()) return;
    Entry* entry = it->second;
    if (entry->inBackend) backend_->RemoveBody(entry->id);
    byId_.erase(it);
    // Destroys the Entry, so it comes after the last use of its id and after the map has dropped
    // its pointer.
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) { return e.get() == entry; });
}

void PhysicsService::SetBackend(std::unique_ptr<PhysicsBackend> backend) {
    backend_ = std::move(backend);
    // Makes IsCurrent fail for each entry, so the next sync sends even unmoved bodies to the new
    // backend.
    for (auto& e : entries_) e->inBackend = false;
}

bool PhysicsService::IsCurrent(const Entry& entry, const Collider& collider) const {
    if (!entry.inBackend || entry.local != collider.localShape()) return false;
    size_t i = 0;
    for (const Transform* t = collider.transform(); t; t = t->parent(), ++i) {
        if (i >= entry.chain.size()) return false;
        const PoseLink& link = entry.chain[i];
        if (link.transform != t || link.position != t->localPosition || link.rotation != t->localRotation ||
            link.scale != t->localScale)
            return false;
    }
    // Ending early means the collider now has fewer ancestors than were captured.
    return i == entry.chain.size();
}

void PhysicsService::Capture(Entry& entry, const Collider& collider) {
    entry.local = collider.localShape();
    entry.chain.clear();
    for (const Transform* t = collider.transform(); t; t = t->parent())
        entry.chain.push_back({t, t->localPosition, t->localRotation, t->localScale});
    entry.world = collider.WorldShape();
    entry.boundingRadius = BoundingRadius(entry.world);
}

void PhysicsService::SyncTransforms() {
    // Starts inside out so that the first collider replaces both corners. With no colliders it
    // stays that way, and Cast returns before reading it.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (auto& e : entries_) {
        Collider* c = e->collider.Get();
        if (c && !IsCurrent(*e, *c)) {
            Capture(*e, *c);
            backend_->SetBody(e->id, e->world);
            e->inBackend = true;
        }
        lo = glm::min(lo, e->world.position - glm::vec3(e->boundingRadius));
        hi = glm::max(hi, e->world.position + glm::vec3(e->boundingRadius));
    }
    boundsMin_ = lo;
    boundsMax_ = hi;
    syncedFrame_ = Time::frameCount();
}

bool PhysicsService::Cast(PhysicsCast cast, int layerMask, std::vector<RaycastHit>& out) {
    float length = glm::length(cast.direction);
    // The negated comparisons reject NaN as well as zero and negative values.
    if (!(length > 0.0f) || !(cast.distance > 0.0f) || cast.radius < 0.0f || std::isnan(cast.radius)) return false;
    cast.direction /= length;
    if (autoSyncTransforms || syncedFrame_ != Time::frameCount()) SyncTransforms();
    if (entries_.empty()) return false;

    // Nothing lies beyond the farthest corner of the box around every collider: an unbounded
    // cast is cut there, which keeps the backend's arithmetic on the scale of the world.
    const glm::vec3 far = glm::max(glm::abs(boundsMin_ - cast.origin), glm::abs(boundsMax_ - cast.origin));
    // With bounds from -10 to 10 on each axis and a ray from the centre, the far corner is about
    // 17.3 away, so the cast is cut at about 18.3.
    cast.distance = std::min(cast.distance, glm::length(far) + cast.radius + 1.0f);

    // One pointer in the capture, so the filter fits std::function's own storage: a query
    // allocates nothing for it.
    struct Query {
        const PhysicsService* service;
        const PhysicsCast* cast;
        int layerMask;
    } query{this, &cast, layerMask};
    auto accept = [q = &query](PhysicsBodyId id) {
        auto it = q->service->byId_.find(id);
        if (it == q->service->byId_.end()) return false;
        const Entry& e = *it->second;
        const Collider* c = e.collider.Get();
        if (!c || !LayerMask::Contains(q->layerMask, c->gameObject()->layer)) return false;
        // Tests the shape as last synced, the same one the backend holds, even if the collider has
        // moved since.
        return !StartsInside(e.world, q->cast->origin, q->cast->radius);
    };
    scratch_.clear();
    backend_->Cast(cast, accept, scratch_);

    size_t first = out.size();
    for (const PhysicsBackendHit& h : scratch_) {
        auto it = byId_.find(h.body);
        if (it == byId_.end() || !it->second->collider) continue;
        out.push_back({.point = h.point, .normal = h.normal, .distance = h.distance, .collider = it->second->collider});
    }
    // Sorts only the hits appended here; what the caller already had in `out` keeps its place.
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size() > first;
}

}  // namespace engine
