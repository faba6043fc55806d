/*
 * Draws all its numbers from one shared generator, seeded from random_device on first use, so
 * InitState makes the draws after it repeatable.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both bounds, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<std::int64_t> d(min, std::int64_t(max) - 1);
    return int(d(Generator()));
}

float Random::value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    std::uint32_t bits = Generator()() >> 8;
    return float(bits) / float((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
