#pragma once
// A Decimal's 96-bit coefficient as one 128-bit unsigned integer, for arithmetic that stays in
// built-in integers where a value fits: most aligned operands, sums and products do. Code on
// these fast paths must give exactly what the decimal arithmetic gives, and hand over to it
// wherever a result would not fit 96 bits or would need rounding.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/text/Decimal.h"

namespace engine::decimal128 {

__extension__ typedef unsigned __int128 U128;

inline constexpr U128 kTwoPow96 = U128(1) << 96;  // one past the largest coefficient

// 10^0 to 10^38, the last power of ten below 2^128.
inline constexpr std::array<U128, 39> kPow10 = [] {
    std::array<U128, 39> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
    return table;
}();

inline U128 Coefficient(const Decimal& d) {
    return (U128(d.Hi()) << 64) | (U128(d.Mid()) << 32) | U128(d.Lo());
}

// c / 10^scale with the sign; c must be below kTwoPow96. A zero is never negative.
inline Decimal FromCoefficient(U128 c, int scale, bool negative) {
    return Decimal::FromParts(std::uint32_t(c), std::uint32_t(c >> 32), std::uint32_t(c >> 64), negative && c != 0, scale);
}

}  // namespace engine::decimal128
