#pragma once
// A headless engine with one object to tween, stepped in frames of 1/8 s (exact in binary, so
// times add up without drift).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;

    void Run(float seconds, float frame = kFrame) {
        for (int i = 0, n = int(std::lround(seconds / frame)); i < n; ++i) engine.Tick(frame);
    }
    int Live() { return engine.Get<engine::TweenManager>().activeCount(); }

    engine::Engine engine;
    engine::GameObject* object = engine::GameObject::Create("Node");
    engine::Transform* node = object->transform();
};

inline void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation (q and -q are the same rotation).
inline void ExpectRotation(const glm::quat& actual, const glm::quat& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance)
        << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
        << expected.w << ", " << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
