#pragma once
// A signed whole number of any size: sign and magnitude, the magnitude in 32-bit limbs.
// Division truncates toward zero and the remainder takes the dividend's sign, as the
// built-in integers do. Dividing by zero is a programmer error (std::domain_error).
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class BigInteger {
public:
    BigInteger() = default;
    // Any built-in integer widens implicitly, as the built-in integers widen.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    BigInteger(T value) {
        if constexpr (std::is_signed_v<T>) *this = FromSigned(value);
        else *this = FromUnsigned(value);
    }
    static BigInteger FromSigned(std::int64_t value);
    static BigInteger FromUnsigned(std::uint64_t value);
    // Decimal digits with an optional leading '-' or '+'; nothing for any other text.
    static std::optional<BigInteger> Parse(std::string_view text);
    // 10^exponent, exponent >= 0.
    static BigInteger Pow10(int exponent);

    // Decimal digits, '-' first when negative; "0" for zero.
    std::string ToString() const;
    // The value when it fits in 64 bits.
    std::optional<std::int64_t> ToInt64() const;

    bool IsZero() const { return magnitude_.empty(); }
    bool IsNegative() const { return negative_; }
    int Sign() const { return IsZero() ? 0 : (negative_ ? -1 : 1); }
    const std::vector<std::uint32_t>& Magnitude() const { return magnitude_; }

    BigInteger operator-() const;
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b);
    BigInteger& operator+=(const BigInteger& b) { return *this = *this + b; }
    BigInteger& operator-=(const BigInteger& b) { return *this = *this - b; }
    BigInteger& operator*=(const BigInteger& b) { return *this = *this * b; }

    friend bool operator==(const BigInteger& a, const BigInteger& b) = default;
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

private:
    static BigInteger FromMagnitude(std::vector<std::uint32_t> magnitude, bool negative);
    void Trim();

    bool negative_ = false;                  // never set for zero
    std::vector<std::uint32_t> magnitude_;   // little-endian, no zero limb at the top
};

}  // namespace engine
