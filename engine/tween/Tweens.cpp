/*
 * Makes tweens by asking the TweenManager for a record and filling in what the kind of tween
 * needs. Make stores the end value; functions with more to store look the record up again through
 * the handle and write to it, or to its `extra` part for punch and path tweens. When no record was
 * made that step is skipped and the handle is returned as it stands. DOKill uses the same manager,
 * but can do without one.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using detail::TweenKind;
using detail::TweenRecord;

namespace {

TweenManager& Manager() { return Engine::Current().Get<TweenManager>(); }

Tween Make(TweenKind kind, Transform* target, const glm::vec3& end, float duration) {
    Tween handle;
    if (TweenRecord* r = Manager().Create(kind, target, duration, handle)) r->endValue = end;
    return handle;
}

// Shortens v to length `max` and keeps its direction. Shorter vectors and the zero vector pass
// through unchanged, so nothing is divided by zero.
glm::vec3 ClampMagnitude(const glm::vec3& v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0.0f ? v * (max / len) : v;
}

}  // namespace

Tween DOMove(Transform* target, const glm::vec3& to, float duration) {
    return Make(TweenKind::Move, target, to, duration);
}

Tween DOLocalMove(Transform* target, const glm::vec3& to, float duration) {
    return Make(TweenKind::LocalMove, target, to, duration);
}

Tween detail::DOMoveAxis(Transform* target, int axis, bool local, float to, float duration) {
    if (axis < 0 || axis > 2) {
        Debug::LogErrorFormat("Tween: axis {} is not 0, 1 or 2; no tween was made", axis);
        return Tween();
    }
    // The target value sits in endValue.x whichever axis is meant: DOMoveY to 5 stores (5, 0, 0)
    // with axis 1.
    Tween handle = Make(local ? TweenKind::LocalMoveAxis : TweenKind::MoveAxis, target, glm::vec3(to, 0, 0), duration);
    if (TweenRecord* r = Manager().Resolve(handle)) r->axis = std::uint8_t(axis);
    return handle;
}

Tween DOScale(Transform* target, const glm::vec3& to, float duration) {
    return Make(TweenKind::Scale, target, to, duration);
}

Tween DORotate(Transform* target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Tween handle = Make(TweenKind::Rotate, target, eulerDegrees, duration);
    if (TweenRecord* r = Manager().Resolve(handle)) r->rotateMode = mode;
    return handle;
}

Tween DOLocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Tween handle = Make(TweenKind::LocalRotate, target, eulerDegrees, duration);
    if (TweenRecord* r = Manager().Resolve(handle)) r->rotateMode = mode;
    return handle;
}

Tween DOPunchScale(Transform* target, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Tween handle = Make(TweenKind::PunchScale, target, punch, duration);
    TweenRecord* r = Manager().Resolve(handle);
    if (!r) return handle;
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // A vibrato of 10 over 0.4 seconds gives 4 swings. Two is the least that leaves room for one
    // swing out and the return to rest.
    const int swings = std::max(2, int(float(vibrato) * duration));
    float strength = glm::length(punch);
    const float decay = strength / float(swings);
    // Swing i lasts in proportion to i + 1: quick at first, slower as it settles.
    const float total = float(swings) * float(swings + 1) / 2.0f;
    auto& x = *r->extra;
    x.punchOffsets.resize(size_t(swings));
    x.punchEnds.resize(size_t(swings));
    // punchEnds holds where each swing ends as a share of the whole: with 4 swings the total is 10
    // and the ends are 0.1, 0.3, 0.6 and 1. The last is set to exactly 1 because the rounded sum
    // may miss it.
    float end = 0.0f;
    for (int i = 0; i < swings; ++i) {
        end += float(i + 1) / total;
        x.punchEnds[size_t(i)] = i == swings - 1 ? 1.0f : end;
        glm::vec3 offset(0.0f);
        // The last swing keeps a zero offset, which is the rest value. With 4 swings, a punch of
        // length 1 and elasticity 1, the offsets along the punch are 1, -0.75, 0.5 and 0.
        if (i < swings - 1) {
            if (i == 0) offset = punch;
            else if (i % 2 != 0) offset = -ClampMagnitude(punch, strength * elasticity);
            else offset = ClampMagnitude(punch, strength);
            strength -= decay;
        }
        x.punchOffsets[size_t(i)] = offset;
    }
    return handle;
}

Tween DOPath(Transform* target, std::vector<glm::vec3> waypoints, float duration, PathType type, int resolution) {
    Tween handle = Make(TweenKind::Path, target, glm::vec3(0.0f), duration);
    if (TweenRecord* r = Manager().Resolve(handle)) {
        r->extra->waypoints = std::move(waypoints);
        r->extra->pathType = type;
        r->extra->resolution = resolution;
    }
    return handle;
}

Tween detail::DOFloat(Object* target, std::function<float(const Object&)> get, std::function<void(Object&, float)> set,
                      float to, float duration) {
    // Tested before the manager is asked, so a refused call leaves no record behind.
    if (!get || !set) {
        Debug::LogError("Tween: a float tween needs both a getter and a setter; no tween was made");
        return Tween();
    }
    Tween handle;
    if (TweenRecord* r = Manager().Create(TweenKind::Float, target, duration, handle)) {
        r->endValue.x = to;
        r->extra->get = std::move(get);
        r->extra->set = std::move(set);
    }
    return handle;
}

int DOKill(const Object* target, bool complete) {
    // With no engine or no manager there is nothing to kill, and the count is 0.
    Engine* engine = Engine::CurrentOrNull();
    TweenManager* manager = engine ? engine->Find<TweenManager>() : nullptr;
    return manager ? manager->Kill(target, complete) : 0;
}

}  // namespace engine
