#pragma once
// The engine's one random generator. Seed it for reproducible runs (tests, --seed).
#include <cstdint>
#include <random>

namespace engine {

struct Random {
    static void InitState(std::uint32_t seed);
    // Whole numbers in [min, max): the maximum is excluded; min when max <= min.
    static int Range(int min, int max);
    // Floats in [min, max]: both ends included.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float value();
    static std::mt19937& Generator();
};

}  // namespace engine
