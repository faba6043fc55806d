/*
 * Steers a pooled picture to a target on screen. Init places it, gives it a random tilt and sets
 * _update; from then on each Update turns the heading, steps along it and tests the distance,
 * until EndFx clears the flag and gives the copy up.
 */
#include "mainscreen/WingEffect.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/EffectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "mainscreen/VfxEffect.h"
#include "text/Util.h"

IDLEPARK_REGISTER_COMPONENT(WingEffect, engine::Behaviour) {
    t.Field("_moveSpeed", &WingEffect::_moveSpeed);
    t.Field("_angle", &WingEffect::_angle);
    t.Field("_imgIcon", &WingEffect::_imgIcon);
}

namespace {
constexpr float kArrivalDistance = 20.0f;
}

void WingEffect::Awake() { _tr = transform(); }

void WingEffect::Init(const glm::vec3& pos, const glm::vec3& endPos) {
    // Covers a launch that comes before Awake has kept the node.
    if (!_tr) _tr = transform();
    _tr->SetPosition(pos);
    _update = true;
    _trEndPos = endPos;
    float a = engine::Random::Range(50.0f, 100.0f);
    if (engine::Random::Range(0, 2) == 0) a = -a;
    _tr->SetEulerAngles({0.0f, 0.0f, a});
}

void WingEffect::ChangeIcon(const std::string& picture) {
    if (_imgIcon) _imgIcon->sprite = picture;
}

void WingEffect::EndFx() {
    _update = false;
    // The pool takes back a VfxEffect, so an object without one is only switched off.
    if (VfxEffect* fx = GetComponent<VfxEffect>()) EffectPool::Instance()->ReturnObject(fx);
    else gameObject()->SetActive(false);
}

void WingEffect::Update() {
    if (!_update) return;
    const float dt = engine::Time::deltaTime();
    _homingTime += dt;
    glm::vec3 position = _tr->position();
    // The picture only ever turns about the view axis, so its z angle is the angle of its up
    // direction (read from the vector: Euler decompositions may trade z for x and y at 180).
    const glm::vec3 up = _tr->rotation() * glm::vec3(0, 1, 0);
    // A picture turned 90 degrees to the left has up = (-1, 0), and atan2(1, 0) gives 90 again.
    float z = glm::degrees(std::atan2(-up.x, up.y));
    if (_homingTime > 0 && _angle > 0) {
        float wanted = Util::GetAngleFromTwoPosition(position, _trEndPos, AXIS::X_AND_Y);
        // At 60 frames per second an _angle of 180 allows a turn of 3 degrees per frame.
        z = engine::Mathf::MoveTowardsAngle(z, wanted, dt * _angle);
    }
    const glm::quat rotation = engine::QuatFromEuler({0.0f, 0.0f, z});
    position += rotation * glm::vec3(0, 1, 0) * (_moveSpeed * dt);
    _tr->SetRotation(rotation);
    _tr->SetPosition(position);
    if (glm::length(glm::vec2(_trEndPos) - glm::vec2(position)) <= kArrivalDistance) EndFx();
}
