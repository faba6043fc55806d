/*
 * Keeps a view's transform on its targets and enters the view among the world's candidates while
 * it is enabled. The world service calls UpdatePose on active views before the brains read them,
 * and isLive asks that service instead of storing an answer.
 */
#include "engine/world/CameraView.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/WorldService.h"

namespace engine {

bool CameraView::isLive() const {
    WorldService* world = Engine::Current().Find<WorldService>();
    return world && world->LiveView() == this;
}

void CameraView::UpdatePose() {
    Transform& t = *transform();
    // Moving comes first, since the look direction is measured from the new position.
    if (Transform* target = follow.Get()) t.SetPosition(target->position() + followOffset);
    if (Transform* target = lookAt.Get()) {
        glm::vec3 dir = target->position() - t.position();
        float len = glm::length(dir);
        // A target at the view's own position gives no direction, so the old rotation stays.
        if (len < 1e-6f) return;
        dir /= len;
        // Looking straight up or down: keep the current heading as "up" for the turn.
        glm::vec3 up = std::fabs(dir.y) > 0.9999f ? t.forward() : glm::vec3(0, 1, 0);
        t.SetRotation(glm::quatLookAtLH(dir, up));
    }
}

void CameraView::OnEnable() {
    WorldService& world = Engine::Current().Get<WorldService>();
    // Each enabling takes a fresh serial, so switching a view off and on puts it ahead of its
    // equals.
    activationSerial_ = world.NextActivationSerial();
    world.views.Add(*this);
}

void CameraView::OnDisable() {
    if (auto* world = Engine::Current().Find<WorldService>()) world->views.Remove(*this);
}

IDLEPARK_REGISTER_COMPONENT(CameraView, Behaviour) {
    t.Field("priority", &CameraView::priority);
    t.Field("fieldOfView", &CameraView::fieldOfView);
    t.Field("follow", &CameraView::follow);
    t.Field("followOffset", &CameraView::followOffset);
    t.Field("lookAt", &CameraView::lookAt);
}

}  // namespace engine
