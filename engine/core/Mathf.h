#pragma once
// Single-precision helpers with the engine's rounding: to the nearest integer, halves to the
// even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static float Round(float v) { return std::nearbyint(v); }  // the default rounding mode is to-nearest-even
    static int RoundToInt(float v) {
        float r = std::nearbyint(v);
        if (!(r >= float(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
        if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
        return static_cast<int>(r);
    }
    static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float MoveTowards(float cur, float target, float maxDelta) {
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    // Shortest signed difference from `cur` to `target` in degrees, in (-180, 180].
    static float DeltaAngle(float cur, float target) {
        float d = std::fmod(target - cur, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
    static float MoveTowardsAngle(float cur, float target, float maxDelta) {
        float d = DeltaAngle(cur, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(cur, cur + d, maxDelta);
    }
};

}  // namespace engine
