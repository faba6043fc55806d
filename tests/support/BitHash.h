#pragma once
// FNV-1a over the bits of values: a whole run's state as one number, for tests that compare
// runs (two builds of a pass, two runs of a seed) or hold a run's hash.
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct BitHash {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void Bits(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
};
