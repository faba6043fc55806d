#pragma once
// A 128-bit decimal floating-point number: a 96-bit unsigned coefficient, a sign and a
// power-of-ten scale of 0 to 28, so value = (-1)^sign * coefficient / 10^scale. Decimal
// fractions are exact; 28 to 29 significant digits; largest magnitude 2^96 - 1
// (about 7.9 * 10^28).
//
// Arithmetic follows the usual decimal rules: a sum keeps the larger scale of its operands,
// a product the sum of their scales, a quotient the smallest scale (not below the dividend's
// scale minus the divisor's) that holds the exact result. A result with more digits than fit
// is rounded half to even. The scale is kept as written: 1.50 and 1.5 are equal but write
// as "1.50" and "1.5".
//
// Errors are programmer errors, as with the built-in types: a result too large for the
// coefficient throws std::overflow_error, a division by zero std::domain_error.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Decimal {
public:
    static constexpr int kMaxScale = 28;

    enum class Rounding {
        ToEven,        // halves go to the even neighbour
        AwayFromZero,  // halves go away from zero
        ToZero,        // the dropped digits are cut off
    };

    constexpr Decimal() = default;
    // Any built-in integer converts exactly and implicitly.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T value) {
        std::uint64_t mag;
        if constexpr (std::is_signed_v<T>) {
            negative_ = value < 0;
            mag = value < 0 ? std::uint64_t(0) - std::uint64_t(std::int64_t(value)) : std::uint64_t(value);
        } else {
            mag = std::uint64_t(value);
        }
        lo_ = std::uint32_t(mag);
        mid_ = std::uint32_t(mag >> 32);
    }
    // Binary floating point converts with its own precision: a float is first rounded (half to
    // even) to 7 significant digits, a double to 15; trailing zeros are dropped. Digits below
    // the 28th decimal are rounded off. Not-a-number, infinities and magnitudes beyond the
    // coefficient throw std::overflow_error.
    static Decimal FromFloat(float value);
    static Decimal FromDouble(double value);
    // The coefficient's three 32-bit words, low first. scale must be 0 to 28.
    static Decimal FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative, int scale);
    // Plain decimal text: an optional '-' or '+', digits, an optional '.' and digits (at least
    // one digit in all). Digits beyond the precision are rounded half to even. Nothing for
    // any other text or for a value beyond the range.
    static std::optional<Decimal> Parse(std::string_view text);
    static constexpr Decimal MaxValue() { return Decimal(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0); }

    // The plain text: every digit of the scale, no grouping, '.' as the point, '-' for a
    // negative non-zero value ("1500.0", "-0.25", "0").
    std::string ToString() const;
    // The coefficient's decimal digits ("0" for zero).
    std::string CoefficientDigits() const;

    int Scale() const { return scale_; }
    bool IsZero() const { return (lo_ | mid_ | hi_) == 0; }
    bool IsNegative() const { return negative_ && !IsZero(); }
    std::uint32_t Lo() const { return lo_; }
    std::uint32_t Mid() const { return mid_; }
    std::uint32_t Hi() const { return hi_; }

    // The nearest float / double.
    float ToFloat() const;
    double ToDouble() const;
    // The whole part (the fraction cut off toward zero); std::overflow_error when it does not fit.
    int ToInt32() const;
    std::int64_t ToInt64() const;

    // `value` rounded to `decimals` places (0 to 28); a value with fewer places is unchanged.
    static Decimal Round(const Decimal& value, int decimals, Rounding mode = Rounding::ToEven);

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // By value: 1.50 == 1.5, -0 == 0.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

private:
    constexpr Decimal(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative, int scale)
        : lo_(lo), mid_(mid), hi_(hi), scale_(std::uint8_t(scale)), negative_(negative) {}
    static int Compare(const Decimal& a, const Decimal& b);
    static Decimal AddSigned(const Decimal& a, const Decimal& b, bool negateB);

    std::uint32_t lo_ = 0, mid_ = 0, hi_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;
};

}  // namespace engine
