// Easing curves against Robert Penner's equations, written here in his original (t, b, c, d)
// form in double precision, plus a few values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// Four arcs of one parabola, each shifted to its own lowest point and raised so that its ends meet
// 1. At t = 0.5 and d = 1 the second arc applies: t becomes about -0.04545, and 7.5625 * t * t +
// 0.75 gives 0.765625.
double BounceOut(double t, double b, double c, double d) {
    // The division happens inside the condition and changes t for the branches below, which all
    // expect progress in 0..1.
    if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    if (t < (2 / 2.75)) { t -= 1.5 / 2.75; return c * (7.5625 * t * t + .75) + b; }
    if (t < (2.5 / 2.75)) { t -= 2.25 / 2.75; return c * (7.5625 * t * t + .9375) + b; }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}

// Penner's equations; b = start, c = change, d = duration. Elastic with a = c, p = d * .3.
double Penner(Ease e, double t, double b = 0, double c = 1, double d = 1) {
    const double s = 1.70158;
    switch (e) {
    case Ease::Linear: return c * t / d + b;
    case Ease::InSine: return -c * std::cos(t / d * (kPi / 2)) + c + b;
    case Ease::OutSine: return c * std::sin(t / d * (kPi / 2)) + b;
    case Ease::InOutSine: return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
    case Ease::InQuad: t /= d; return c * t * t + b;
    case Ease::OutQuad: t /= d; return -c * t * (t - 2) + b;
    case Ease::InOutQuad:
        // The InOut curves divide by half the duration, so t runs over 0..2 and 1 is the seam. For
        // t = 0.75 and d = 1, t becomes 1.5, then 0.5 after the decrement, and the result is
        // 0.875.
        if ((t /= d / 2) < 1) return c / 2 * t * t + b;
        --t;
        return -c / 2 * (t * (t - 2) - 1) + b;
    case Ease::InCubic: t /= d; return c * t * t * t + b;
    case Ease::OutCubic: t = t / d - 1; return c * (t * t * t + 1) + b;
    case Ease::InOutCubic:
        if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
        // Shifting by 2 puts the second half in -1..0. An odd power is negative there and climbs
        // to 0, so adding 2 and halving ends at 1; the even power of InOutQuart needs its sign
        // flipped instead.
        t -= 2;
        return c / 2 * (t * t * t + 2) + b;
    case Ease::InQuart: t /= d; return c * t * t * t * t + b;
    case Ease::OutQuart: t = t / d - 1; return -c * (t * t * t * t - 1) + b;
    case Ease::InOutQuart:
        if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
        t -= 2;
        return -c / 2 * (t * t * t * t - 2) + b;
    case Ease::InQuint: t /= d; return c * t * t * t * t * t + b;
    case Ease::OutQuint: t = t / d - 1; return c * (t * t * t * t * t + 1) + b;
    case Ease::InOutQuint:
        if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
        t -= 2;
        return c / 2 * (t * t * t * t * t + 2) + b;
    // At t = 0 the formula would still leave 2^-10 of the change, so the start is returned
    // separately. OutExpo has the same gap at its end.
    case Ease::InExpo: return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
    case Ease::OutExpo: return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
    case Ease::InOutExpo:
        // Both ends are tested before t is rescaled; after the division below, t == d would no
        // longer mean the end.
        if (t == 0) return b;
        if (t == d) return b + c;
        if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
        return c / 2 * (-std::pow(2, -10 * --t) + 2) + b;
    case Ease::InCirc: t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b;
    case Ease::OutCirc: t = t / d - 1; return c * std::sqrt(1 - t * t) + b;
    case Ease::InOutCirc:
        if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
        t -= 2;
        return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
    case Ease::InBack: t /= d; return c * t * t * ((s + 1) * t - s) + b;
    case Ease::OutBack: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
    case Ease::InOutBack: {
        // The larger factor, about 2.595, makes up for each half being drawn at half height.
        double s2 = s * 1.525;
        if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s2 + 1) * t - s2)) + b;
        t -= 2;
        return c / 2 * (t * t * ((s2 + 1) * t + s2) + 2) + b;
    }
    case Ease::InElastic: {
        if (t == 0) return b;
        // From here t is progress, not time. The sine below multiplies it by d again because the
        // period p is measured in time, which keeps the number of swings the same for any
        // duration.
        if ((t /= d) == 1) return b + c;
        // The quarter-period shift puts the sine at -1 when t reaches 0 after the subtraction, so
        // the curve arrives at b + c without a jump.
        double p = d * .3, a = c, s1 = p / 4;
        t -= 1;
        return -(a * std::pow(2, 10 * t) * std::sin((t * d - s1) * (2 * kPi) / p)) + b;
    }
    case Ease::OutElastic: {
        if (t == 0) return b;
        if ((t /= d) == 1) return b + c;
        double p = d * .3, a = c, s1 = p / 4;
        return a * std::pow(2, -10 * t) * std::sin((t * d - s1) * (2 * kPi) / p) + c + b;
    }
    case Ease::InOutElastic: {
        if (t == 0) return b;
        // The end is 2 here, since t was divided by half the duration.
        if ((t /= d / 2) == 2) return b + c;
        double p = d * (.3 * 1.5), a = c, s1 = p / 4;
        if (t < 1) {
            t -= 1;
            return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s1) * (2 * kPi) / p)) + b;
        }
        t -= 1;
        return a * std::pow(2, -10 * t) * std::sin((t * d - s1) * (2 * kPi) / p) * .5 + c + b;
    }
    // The bounce played backwards: time runs from the end and the height is taken from c. Passing
    // 0 as the start keeps b from being counted twice.
    case Ease::InBounce: return c - BounceOut(d - t, 0, c, d) + b;
    case Ease::OutBounce: return BounceOut(t, b, c, d);
    case Ease::InOutBounce:
        // Each half is a full bounce at double speed and half height. At t = 0.75 and d = 1,
        // BounceOut(0.5) is 0.765625, and half of that plus 0.5 is 0.8828125.
        if (t < d / 2) return (c - BounceOut(d - t * 2, 0, c, d)) * .5 + b;
        return BounceOut(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
    }
    // Reached only by a value that matches no case above.
    return 0;
}

// The parameterised tests run over this list alone, so a new curve needs an entry here as well as
// a case in Penner.
constexpr Ease kAll[] = {
    Ease::Linear,
    Ease::InSine, Ease::OutSine, Ease::InOutSine,
    Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
    Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
    Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
    Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
    Ease::InCirc, Ease::OutCirc, Ease::InOutCirc,
    Ease::InBack, Ease::OutBack, Ease::InOutBack,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBounce, Ease::OutBounce, Ease::InOutBounce,
};

class EaseCurve : public ::testing::TestWithParam<Ease> {};

}  // namespace

TEST_P(EaseCurve, EndpointsAreExact) {
    // Exact equality on purpose: a curve that ends a rounding error away from its target fails
    // here, though it would pass the tolerance used below.
    EXPECT_EQ(EvaluateEase(GetParam(), 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(GetParam(), 1.0f), 1.0f);
    // Outside 0..1 the progress is clamped.
    EXPECT_EQ(EvaluateEase(GetParam(), -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(GetParam(), 1.5f), 1.0f);
}

TEST_P(EaseCurve, FollowsPennersEquations) {
    // 0.5 falls on the seam of the InOut curves, and the other points lie on both sides of it. The
    // ends are left to the exact test.
    for (double t : {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.97}) {
        // The equations also hold for any duration: evaluate at d = 2 and scale.
        double expected = Penner(GetParam(), t * 2, 0, 1, 2);
        EXPECT_NEAR(EvaluateEase(GetParam(), float(t)), expected, 2e-6)
            << EaseName(GetParam()) << " at t = " << t << ": expected " << expected;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so EaseName must return such a name for each entry.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseCurve, ::testing::ValuesIn(kAll),
                         [](const auto& info) { return std::string(EaseName(info.param)); });

TEST(Ease, ValuesWorkedOutByHand) {
    struct Case { Ease ease; float t; float expected; };
    const Case cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},            // 1 - (1 - t)^2
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutCubic, 0.25f, 0.0625f},      // 4 t^3
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutBounce, 0.5f, 0.765625f},      // 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
        {Ease::InBack, 0.5f, -0.0876975f},       // 0.25 (2.70158 x 0.5 - 1.70158)
        {Ease::OutCirc, 0.5f, 0.8660254f},       // sqrt(0.75)
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.1f, 0.5f},             // 1 - 2^-1
        {Ease::OutElastic, 0.15f, 1.3535534f},   // the first crest: 1 + 2^-1.5
        {Ease::OutElastic, 0.3f, 0.875f},        // the first trough: 1 - 2^-3
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-6) << EaseName(c.ease) << " at " << c.t;
}

// Only the progress is clamped, not the result: InBack at 0.2 is about -0.046. Limiting the output
// to 0..1 would flatten these curves.
TEST(Ease, BackAndElasticOvershoot) {
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::InOutBack, 0.85f), 1.0f);
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.15f), 1.0f);
}
