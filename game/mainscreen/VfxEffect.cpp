#include "mainscreen/VfxEffect.h"

#include <glm/gtc/quaternion.hpp>

#include "core/EffectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

IDLEPARK_REGISTER_COMPONENT(VfxEffect, engine::Behaviour) {
    t.Field("_duration", &VfxEffect::_duration);
    t.Field("_sound", &VfxEffect::_sound);
}

void VfxEffect::Init() {
    _timer = 0;
    if (_duration == 0) _duration = 1;
}

void VfxEffect::SetRotEffect(const glm::vec3& normal) {
    if (glm::length(normal) <= 0.0f) return;
    glm::vec3 forward = glm::normalize(normal);
    // Any up that is not along the forward axis will do; the effect is symmetric about it.
    glm::vec3 up = std::abs(forward.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    transform()->localRotation = glm::quatLookAtLH(forward, up);
}

void VfxEffect::Update() {
    if (_duration == -1) return;
    _timer += engine::Time::deltaTime();
    if (_timer < _duration) return;
    transform()->SetParent(nullptr);
    EffectPool::Instance()->ReturnObject(this);
    // A path still running would move the copy after its next rental: finish it now (its
    // completion hands back an idle copy, which the pool ignores).
    engine::DOKill(transform(), true);
}
