#pragma once
// The tweens: what can be moved, and how. Every function returns a Tween handle (Tween.h) with
// the default options: ease OutQuad, no delay, one loop, scaled time. The target is held as a
// Ref: when it is destroyed the tween ends at once, calls nothing and touches nothing.
// A null target gives a dead handle and an error line.
//
// Transforms: world and local position (whole, or one axis with the other two left to whoever
// else moves them), local scale, rotation, punch of the scale, and a path.
//
//   DOMoveY(part, y, 0.8f).SetEase(Ease::InOutBack).SetDelay(1.0f);
//   DOLocalRotate(wheel, {0, 0, 2880}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
//   DOPunchScale(popup, glm::vec3(0.1f), 0.4f, 1, 1.0f);
//   DOTo(group, [](const CanvasGroup& g) { return g.alpha; },
//        [](CanvasGroup& g, float a) { g.alpha = a; }, 1.0f, 0.7f);
#include <concepts>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class Transform;

// How a rotation tween reads its end value (Euler degrees, the engine's Z-X-Y order):
//   Fast           to that rotation, each angle the short way round (at most 180 degrees)
//   FastBeyond360  to those angles taken literally: 0 to 720 turns twice
//   WorldAxisAdd   by that rotation about the world axes (the parent's, for a local tween)
//   LocalAxisAdd   by that rotation about the object's own axes
// SetRelative makes Fast and FastBeyond360 add the angles to the start (no short way round).
enum class RotateMode : unsigned char { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

Tween DOMove(Transform* target, const glm::vec3& to, float duration);
Tween DOLocalMove(Transform* target, const glm::vec3& to, float duration);

namespace detail {
// One axis (0 x, 1 y, 2 z) of the world (local = false) or local position.
Tween DOMoveAxis(Transform* target, int axis, bool local, float to, float duration);
}  // namespace detail
inline Tween DOMoveX(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 0, false, to, d); }
inline Tween DOMoveY(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 1, false, to, d); }
inline Tween DOMoveZ(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 2, false, to, d); }
inline Tween DOLocalMoveX(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 0, true, to, d); }
inline Tween DOLocalMoveY(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 1, true, to, d); }
inline Tween DOLocalMoveZ(Transform* t, float to, float d) { return detail::DOMoveAxis(t, 2, true, to, d); }

// Local scale; the float form scales every axis alike.
Tween DOScale(Transform* target, const glm::vec3& to, float duration);
inline Tween DOScale(Transform* target, float to, float duration) { return DOScale(target, glm::vec3(to), duration); }

Tween DORotate(Transform* target, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);

// The local scale swings out by `punch` and springs back to where it started, about
// vibrato x duration times (at least twice); each swing back goes `elasticity` (0..1) of the
// way past the rest value, and the swings shrink evenly towards the end. The tween's ease
// shapes every swing.
Tween DOPunchScale(Transform* target, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);

// The world position follows a path from where it is when the tween starts through
// `waypoints`, at constant speed along the path (TweenPath.h). SetRelative makes the waypoints
// offsets from that start.
Tween DOPath(Transform* target, std::vector<glm::vec3> waypoints, float duration,
             PathType type = PathType::Linear, int resolution = 10);

namespace detail {
Tween DOFloat(Object* target, std::function<float(const Object&)> get, std::function<void(Object&, float)> set,
              float to, float duration);
}  // namespace detail

// Any float of `target`: `get(const T&)` reads it when the tween starts, `set(T&, float)`
// writes it every advance. Both are called only while the target exists, and with it.
template <class T, class Get, class Set>
    requires std::derived_from<T, Object> && std::invocable<Get, const T&> && std::invocable<Set, T&, float>
Tween DOTo(T* target, Get get, Set set, float to, float duration) {
    return detail::DOFloat(
        target, [get](const Object& o) { return float(get(static_cast<const T&>(o))); },
        [set](Object& o, float v) { set(static_cast<T&>(o), v); }, to, duration);
}

// Kills every tween whose target is `target`, and every sequence with that target or with a
// tween of that target inside (see Tween::Kill for `complete`). Returns how many were killed.
int DOKill(const Object* target, bool complete = false);

}  // namespace engine
