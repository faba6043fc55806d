#pragma once
// PhysicsBackend over Bullet's collision world (no dynamics): one static collision object per
// body, ray tests and convex sweeps with a filter that asks the engine per body.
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
