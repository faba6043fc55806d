#pragma once
// The decimal digits of a binary floating-point value, as std::to_chars writes them in
// scientific form; shared by Decimal's conversions and the number formatter.
#include <string>

namespace engine {

struct BinaryDigits {
    std::string digits;  // every significant digit written, without sign or point
    int exponent = 0;    // the power of ten of the first digit: value = d.ddd * 10^exponent
};

// |value| (finite, not zero) rounded half to even, on its exact binary value, to `significant`
// digits (1 or more); trailing zeros are kept.
BinaryDigits RoundedDigits(double value, int significant);
// The fewest digits of |value| (finite, not zero) that read back as the same double, or as the
// same float when `single`.
BinaryDigits ShortestDigits(double value, bool single);

}  // namespace engine
