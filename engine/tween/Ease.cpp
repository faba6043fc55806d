/*
 * Computes easing curves as closed formulas of progress, with no state between calls. EvaluateEase
 * settles the endpoints first, so the formulas see only values strictly between 0 and 1. Most
 * InOut curves double t and join two half-size pieces at 0.5; the bounce and elastic families
 * share one helper each.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Makes InBack dip to about -0.1 and OutBack peak at about 1.1.
constexpr float kBack = 1.70158f;

// Four parabolas with one curvature, n = d * d, so the first reaches 1 at t = 1/d. Each later arc
// is centred on its own low point, and its offset makes it meet its neighbour at 1: at t = 2/d the
// third gives 0.0625 + 0.9375.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The elastic wave with amplitude 1 (so its phase shift is a quarter period).
float ElasticWave(float t, float period) {
    // The quarter-period shift makes the wave -1 at t = 0, which lets OutElastic begin at 0 and
    // both halves of InOutElastic meet at 0.5.
    float shift = period / 4.0f;
    return std::sin((t - shift) * (2.0f * kPi) / period);
}

}  // namespace

// The first test is negated so that NaN also returns 0. The early returns also keep the square
// roots of the Circ curves from going negative.
float EvaluateEase(Ease ease, float t) {
    // The endpoints are exact for every curve, so a finished tween sits on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad:
        // t now runs 0..2, with the halves meeting at 1. For 0.75 it becomes 1.5, then 0.5, and
        // the result is 0.875.
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t;
        t -= 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
    case Ease::InOutCubic:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t;
        // Shifts the second half to -1..0, where the odd power is negative and climbs to 0: 0.75
        // gives 0.5 * (-0.125 + 2) = 0.9375. Even powers, as in InOutQuart, need the sign flipped
        // instead.
        t -= 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1.0f; return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t * t;
        t -= 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * t * t * t * t * t;
        t -= 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    // Tends to 2^-10, not 0, as t nears 0; the exact 0 comes from the endpoint check.
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
    case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc: t -= 1.0f; return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
        t *= 2.0f;
        if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
        t -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: t -= 1.0f; return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
    case Ease::InOutBack: {
        const float s = kBack * 1.525f;
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
        t -= 2.0f;
        return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    }
    case Ease::InElastic:
        t -= 1.0f;
        return -(std::pow(2.0f, 10.0f * t) * ElasticWave(t, 0.3f));
    case Ease::OutElastic: return std::pow(2.0f, -10.0f * t) * ElasticWave(t, 0.3f) + 1.0f;
    case Ease::InOutElastic:
        t = t * 2.0f - 1.0f;
        if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * ElasticWave(t, 0.45f);
        return 0.5f * std::pow(2.0f, -10.0f * t) * ElasticWave(t, 0.45f) + 1.0f;
    // InBounce is OutBounce turned around in both time and value.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        // Each half plays a whole bounce at double speed and half height: 0.25 gives 0.5 * (1 -
        // 0.765625), about 0.117.
        if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only for a value outside the enumerators; t is still unchanged, so the curve is
    // linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum value, so the order must match Ease exactly; a new curve needs its name
    // at the same position.
    static const char* const kNames[] = {
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    auto i = static_cast<unsigned>(ease);
    return i < std::size(kNames) ? kNames[i] : "?";
}

}  // namespace engine
