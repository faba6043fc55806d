// Paths: through every point, at an even speed, exact at both ends.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenPath.h"

using namespace engine;

TEST(TweenPath, LinearPathWalksItsSegmentsAtConstantSpeed) {
    TweenPath path;
    // The segments are 3 and 1 units long, 4 in all, and progress is a share of that length, not
    // of the point count. So 0.5 is 2 units along the first segment, 0.75 is the corner at 3, and
    // 0.875 is half way up the second.
    path.Build({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}, PathType::Linear, 10);
    EXPECT_FLOAT_EQ(path.length(), 4.0f);
    EXPECT_EQ(path.PointAt(0.0f), glm::vec3(0, 0, 0));
    EXPECT_NEAR(path.PointAt(0.5f).x, 2.0f, 1e-6f);
    EXPECT_NEAR(path.PointAt(0.75f).x, 3.0f, 1e-6f);
    EXPECT_NEAR(path.PointAt(0.875f).y, 0.5f, 1e-6f);
    EXPECT_EQ(path.PointAt(1.0f), glm::vec3(3, 1, 0));
}

TEST(TweenPath, CatmullRomPassesThroughEveryPointEvenly) {
    const std::vector<glm::vec3> points = {{0, 0, 0}, {2, 2, 0}, {4, 0, 1}, {6, 1, 0}};
    TweenPath path;
    path.Build(points, PathType::CatmullRom, 10);
    EXPECT_EQ(path.PointAt(0.0f), points.front());
    EXPECT_EQ(path.PointAt(1.0f), points.back());
    // Every inner point lies on the curve.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        float closest = 1e9f;
        // The chords alone add up to about 8.3 units, so neighbouring samples lie a little over
        // 0.004 apart. That is fine enough for the 0.01 limit below to test the curve rather than
        // the sampling.
        for (int k = 0; k <= 2000; ++k) closest = std::min(closest, glm::length(path.PointAt(k / 2000.0f) - points[i]));
        EXPECT_LT(closest, 0.01f) << "point " << i;
    }
    // Equal steps of progress cover (nearly) equal distances: the speed is even.
    const int steps = 50;
    float shortest = 1e9f, longest = 0;
    for (int k = 0; k < steps; ++k) {
        float d = glm::length(path.PointAt((k + 1) / float(steps)) - path.PointAt(k / float(steps)));
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    // A ratio of 1 would be perfectly even; straight-line distances between samples also cut bends
    // slightly short, hence the 10% margin.
    EXPECT_LT(longest / shortest, 1.1f);
    float chords = 0;
    for (size_t i = 1; i < points.size(); ++i) chords += glm::length(points[i] - points[i - 1]);
    EXPECT_GT(path.length(), chords);  // a curve through the points is longer than the chords
}

TEST(TweenPath, HigherResolutionEvensTheSpeed) {
    // Returns the longest step over the shortest, so a lower result means a steadier speed.
    auto unevenness = [](int resolution) {
        TweenPath path;
        path.Build({{0, 0, 0}, {1, 4, 0}, {2, 0, 0}}, PathType::CatmullRom, resolution);
        float shortest = 1e9f, longest = 0;
        for (int k = 0; k < 97; ++k) {
            float d = glm::length(path.PointAt((k + 1) / 97.0f) - path.PointAt(k / 97.0f));
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
        }
        return longest / shortest;
    };
    EXPECT_LT(unevenness(20), unevenness(1));
}

TEST(TweenPath, DegeneratePaths) {
    TweenPath single;
    single.Build({{1, 2, 3}}, PathType::CatmullRom, 10);
    EXPECT_EQ(single.PointAt(0.5f), glm::vec3(1, 2, 3));
    TweenPath still;
    // Coinciding points give a path of zero length; a division by that length would yield NaN,
    // which fails the equality check.
    still.Build({{1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, 10);
    EXPECT_EQ(still.PointAt(0.5f), glm::vec3(1, 1, 1));
    TweenPath none;
    none.Build({}, PathType::Linear, 10);
    // With no points at all, the origin is returned.
    EXPECT_EQ(none.PointAt(0.5f), glm::vec3(0));
}
