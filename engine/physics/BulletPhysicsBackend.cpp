#include "engine/physics/BulletPhysicsBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {
namespace {

constexpr float kBoxMargin = 0.001f;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

glm::vec3 UnitOrZero(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0.0f);
}

struct Body {
    PhysicsBodyId id = 0;
    PhysicsShape shape;
    size_t box = 0;  // its entry in the scanned list of boxes
    std::unique_ptr<btCollisionShape> collisionShape;
    std::unique_ptr<btCollisionObject> object;
};

PhysicsBodyId IdOf(const btCollisionObject* object) { return static_cast<const Body*>(object->getUserPointer())->id; }

bool Accepts(const PhysicsBodyFilter& accept, const btBroadphaseProxy* proxy) {
    return accept(IdOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
}

std::unique_ptr<btCollisionShape> MakeShape(const PhysicsShape& s) {
    if (s.kind == PhysicsShape::Kind::Sphere) return std::make_unique<btSphereShape>(s.radius);
    // A box keeps its outer size whatever its margin; the margin rounds its edges for the
    // sphere sweeps, so it is kept far below the default (no contact solving needs it here).
    auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
    float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    // At most half the thinnest half extent: 0.0008 gives 0.0004, while 0.05 would give 0.025 and
    // is cut to 0.001.
    box->setMargin(std::clamp(thinnest * 0.5f, 0.0f, kBoxMargin));
    return box;
}

// The exact entry of a ray into a box or sphere, for rays that start outside it. Bullet's
// convex ray test finds the right bodies but places the point only to about a centimetre.
bool ExactRayEntry(const PhysicsShape& s, const glm::vec3& origin, const glm::vec3& dir, float& t, glm::vec3& normal) {
    if (s.kind == PhysicsShape::Kind::Sphere) {
        // Solves |m + t * dir|^2 = radius^2 for t, with dir of length 1. From (0, 0, -5) along +z
        // at a unit sphere round the origin, b = -5, c = 24 and disc = 1, so t = 4 and the normal
        // is (0, 0, -1).
        glm::vec3 m = origin - s.position;
        float b = glm::dot(m, dir);
        float c = glm::dot(m, m) - s.radius * s.radius;
        float disc = b * b - c;
        if (disc < 0.0f) return false;
        t = std::max(-b - std::sqrt(disc), 0.0f);
        normal = UnitOrZero(origin + dir * t - s.position);
        return -b + std::sqrt(disc) >= 0.0f;
    }
    // In its own axes the box is the overlap of three slabs, and the ray is inside it between the
    // last slab entered and the first one left. From x = -3 along +x at a half extent of 1, enter
    // = 2 and leave = 4.
    glm::quat toLocal = glm::inverse(s.rotation);
    glm::vec3 o = toLocal * (origin - s.position);
    glm::vec3 d = toLocal * dir;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    glm::vec3 face(0.0f);
    for (int i = 0; i < 3; ++i) {
        float h = s.halfExtents[i];
        // Parallel to this slab: there is no crossing to divide for, so the ray either misses
        // outright or this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h) return false;
            continue;
        }
        float t1 = (-h - o[i]) / d[i];
        float t2 = (h - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            face = glm::vec3(0.0f);
            face[i] = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        leave = std::min(leave, t2);
    }
    if (enter > leave || leave < 0.0f) return false;
    t = std::max(enter, 0.0f);
    normal = s.rotation * face;
    return true;
}

// The axis-aligned box around a shape.
struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
    PhysicsBodyId id = 0;
};

Bounds BoundsOf(const PhysicsShape& s, PhysicsBodyId id) {
    glm::vec3 reach(s.radius);
    if (s.kind == PhysicsShape::Kind::Box) {
        const glm::mat3 axes = glm::mat3_cast(s.rotation);
        reach = glm::abs(axes[0]) * s.halfExtents.x + glm::abs(axes[1]) * s.halfExtents.y + glm::abs(axes[2]) * s.halfExtents.z;
    }
    return {s.position - reach, s.position + reach, id};
}

// Ignores the pose and the field the kind does not use, so a body that merely moved keeps its
// Bullet shape.
bool SameGeometry(const PhysicsShape& a, const PhysicsShape& b) {
    if (a.kind != b.kind) return false;
    return a.kind == PhysicsShape::Kind::Sphere ? a.radius == b.radius : a.halfExtents == b.halfExtents;
}

btTransform ToTransform(const PhysicsShape& s) {
    const glm::quat& q = s.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(s.position));
}

// Bullet's own group and mask check goes first, then the engine's filter. `accept` is a reference,
// so the callback must not outlive the Cast call that made it.
struct AllRays final : btCollisionWorld::AllHitsRayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, const PhysicsBodyFilter& accept_)
        : AllHitsRayResultCallback(from, to), accept(accept_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AllHitsRayResultCallback::needsCollision(proxy) && Accepts(accept, proxy);
    }
    const PhysicsBodyFilter& accept;
};

// Filtering before the shape test matters here: a rejected body never shortens the sweep, so it
// cannot hide an accepted one behind it.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, const PhysicsBodyFilter& accept_)
        : ClosestConvexResultCallback(from, to), accept(accept_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestConvexResultCallback::needsCollision(proxy) && Accepts(accept, proxy);
    }
    const PhysicsBodyFilter& accept;
};

// Every body the sweep touches, each at its first contact. The closest fraction is left at 1 so
// that Bullet keeps testing bodies beyond the nearest one.
struct AllSweeps final : btCollisionWorld::ConvexResultCallback {
    explicit AllSweeps(const PhysicsBodyFilter& accept_) : accept(accept_) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ConvexResultCallback::needsCollision(proxy) && Accepts(accept, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btCollisionObject* object = r.m_hitCollisionObject;
        for (Found& f : found) {
            if (f.object != object) continue;
            // A second contact on the same body replaces the first only when it is earlier: 0.6
            // then 0.4 leaves 0.4.
            if (r.m_hitFraction < f.fraction) f = {object, r.m_hitFraction, r.m_hitPointLocal, normal};
            return m_closestHitFraction;
        }
        found.push_back({object, r.m_hitFraction, r.m_hitPointLocal, normal});
        return m_closestHitFraction;
    }
    struct Found {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 point;
        btVector3 normal;
    };
    std::vector<Found> found;
    const PhysicsBodyFilter& accept;
};

// Bullet's default pools hold 4096 contact manifolds and collision algorithms each, made and
// touched up front (about 4 MB) at every start; the world here mostly answers casts, so small
// pools do, and Bullet takes more from the heap should they ever run out.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

}  // namespace

struct BulletPhysicsBackend::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<PhysicsBodyId, std::unique_ptr<Body>> bodies;
    std::vector<Bounds> boxes;  // one per body, in no particular order
    size_t scanLimit = 256;

    void SetBox(Body& body) { boxes[body.box] = BoundsOf(body.shape, body.id); }
    // Whether a body that `accept` lets through lies near enough to the cast's path for Bullet
    // to report it: the slack is far wider than Bullet's rounding of where a surface lies.
    bool MayHit(const PhysicsCast& cast, const PhysicsBodyFilter& accept) const {
        if (boxes.size() > scanLimit) return true;
        constexpr float kSlack = 0.25f;
        const glm::vec3 end = cast.origin + cast.direction * cast.distance;
        const glm::vec3 grow(std::max(cast.radius, 0.0f) + kSlack);
        const glm::vec3 lo = glm::min(cast.origin, end) - grow;
        const glm::vec3 hi = glm::max(cast.origin, end) + grow;
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return true;  // not a number somewhere
        for (const Bounds& b : boxes) {
            if (b.max.x < lo.x || b.min.x > hi.x || b.max.y < lo.y || b.min.y > hi.y || b.max.z < lo.z || b.min.z > hi.z)
                continue;
            if (accept(b.id)) return true;
        }
        return false;
    }

    ~Impl() {
        for (auto& [id, body] : bodies) world.removeCollisionObject(body->object.get());
    }
};

BulletPhysicsBackend::BulletPhysicsBackend() : impl_(std::make_unique<Impl>()) {}

BulletPhysicsBackend::~BulletPhysicsBackend() = default;

void BulletPhysicsBackend::SetBody(PhysicsBodyId id, const PhysicsShape& shape) {
    auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) {
        auto body = std::make_unique<Body>();
        body->id = id;
        body->shape = shape;
        body->collisionShape = MakeShape(shape);
        body->object = std::make_unique<btCollisionObject>();
        body->object->setCollisionShape(body->collisionShape.get());
        body->object->setWorldTransform(ToTransform(shape));
        body->object->setUserPointer(body.get());
        impl_->world.addCollisionObject(body->object.get());
        body->box = impl_->boxes.size();
        impl_->boxes.emplace_back();
        impl_->SetBox(*body);
        impl_->bodies.emplace(id, std::move(body));
        return;
    }
    Body& body = *it->second;
    if (!SameGeometry(body.shape, shape)) {
        // A new shape: take the object out so the broadphase forgets the old one.
        impl_->world.removeCollisionObject(body.object.get());
        body.collisionShape = MakeShape(shape);
        body.object->setCollisionShape(body.collisionShape.get());
        body.object->setWorldTransform(ToTransform(shape));
        impl_->world.addCollisionObject(body.object.get());
    } else {
        body.object->setWorldTransform(ToTransform(shape));
        impl_->world.updateSingleAabb(body.object.get());
    }
    body.shape = shape;
    impl_->SetBox(body);
}

void BulletPhysicsBackend::RemoveBody(PhysicsBodyId id) {
    auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) return;
    impl_->world.removeCollisionObject(it->second->object.get());
    // The last box takes the removed one's place.
    const size_t box = it->second->box;
    if (box + 1 != impl_->boxes.size()) {
        impl_->boxes[box] = impl_->boxes.back();
        impl_->bodies.at(impl_->boxes[box].id)->box = box;
    }
    impl_->boxes.pop_back();
    impl_->bodies.erase(it);
}

void BulletPhysicsBackend::SetScanLimit(size_t bodies) { impl_->scanLimit = bodies; }

int BulletPhysicsBackend::bodyCount() const { return int(impl_->bodies.size()); }

void BulletPhysicsBackend::Cast(const PhysicsCast& cast, const PhysicsBodyFilter& accept, std::vector<PhysicsBackendHit>& out) {
    if (cast.distance <= 0.0f || glm::length(cast.direction) <= 0.0f) return;
    if (!impl_->MayHit(cast, accept)) return;
    const btVector3 from = ToBt(cast.origin);
    const btVector3 to = ToBt(cast.origin + cast.direction * cast.distance);
    auto add = [&](const btCollisionObject* object, btScalar fraction, const btVector3& point, const btVector3& normal) {
        out.push_back({.body = IdOf(object),
                       .distance = float(fraction) * cast.distance,
                       .point = ToGlm(point),
                       .normal = UnitOrZero(ToGlm(normal))});
    };

    if (cast.radius <= 0.0f) {
        // Every body Bullet finds, each placed exactly; the nearest is chosen after that, so
        // Bullet's rounding cannot swap two bodies that lie close behind one another.
        AllRays cb(from, to, accept);
        impl_->world.rayTest(from, to, cb);
        size_t first = out.size();
        for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
            const btCollisionObject* object = cb.m_collisionObjects[i];
            const PhysicsShape& shape = static_cast<const Body*>(object->getUserPointer())->shape;
            float t = 0;
            glm::vec3 normal;
            if (ExactRayEntry(shape, cast.origin, cast.direction, t, normal) && t <= cast.distance)
                out.push_back({.body = IdOf(object), .distance = t, .point = cast.origin + cast.direction * t, .normal = normal});
            else
                add(object, cb.m_hitFractions[i], cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i]);
        }
        if (!cast.all && out.size() > first + 1) {
            auto nearest = std::min_element(out.begin() + std::ptrdiff_t(first), out.end(),
                                            [](const PhysicsBackendHit& a, const PhysicsBackendHit& b) { return a.distance < b.distance; });
            PhysicsBackendHit keep = *nearest;
            out.resize(first);
            out.push_back(keep);
        }
        return;
    }

    btSphereShape probe(cast.radius);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), to);
    if (!cast.all) {
        ClosestSweep cb(from, to, accept);
        impl_->world.convexSweepTest(&probe, start, end, cb);
        if (cb.hasHit()) add(cb.m_hitCollisionObject, cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld);
        return;
    }
    AllSweeps cb(accept);
    impl_->world.convexSweepTest(&probe, start, end, cb);
    for (const AllSweeps::Found& f : cb.found) add(f.object, f.fraction, f.point, f.normal);
}

}  // namespace engine
