#pragma once
// PhysicsBackend over Bullet's collision world (no dynamics): one static collision object per
// body, ray tests and convex sweeps with a filter that asks the engine per body.
//
// A small world (a park's fences and bodies) is first scanned box by box: a cast that passes
// far from every body the filter lets through is answered at once, without Bullet's tree and
// its narrow phase. The rest, and every cast in a world larger than the scan limit, go to Bullet.
#include <cstddef>
#include <memory>

#include "engine/physics/PhysicsBackend.h"

namespace engine {

class BulletPhysicsBackend final : public PhysicsBackend {
public:
    BulletPhysicsBackend();
    ~BulletPhysicsBackend() override;

    void SetBody(PhysicsBodyId id, const PhysicsShape& shape) override;
    void RemoveBody(PhysicsBodyId id) override;
    int bodyCount() const override;
    void Cast(const PhysicsCast& cast, const PhysicsBodyFilter& accept, std::vector<PhysicsBackendHit>& out) override;

    // Worlds of more bodies than this skip the scan (0: never scan). The answers are the same.
    void SetScanLimit(size_t bodies);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
