#pragma once
// A number for amounts far beyond the built-in types, written with idle-game letter suffixes:
// value = num * 1000^suffixIdx, 1.5a is 1,500, 12.3b is 12,300,000; the suffixes run from
// "a" (10^3) to "dz" (10^390).
//
// Normal form, restored after every construction and operation (MakeSuffix):
//   suffixIdx == 0 and num < 1000 (any sign: a negative value always has index 0), or
//   suffixIdx >= 1 and 1 <= num < 1000.
//
// Results the decimal mantissa cannot hold (a negative value of 7.9e28 or more in magnitude,
// operands whose indices differ by 9 or more in a division, a conversion of an out-of-range
// value to decimal or int) throw std::overflow_error; dividing by a zero float throws
// std::domain_error.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/Decimal.h"

class BigNumber {
public:
    engine::Decimal num;  // the mantissa
    int suffixIdx = 0;    // factors of 1,000; 0 means no suffix
    // suffix[i] is the text of suffixIdx i + 1: "a" to "z", then "aa" to "dz".
    static const std::array<std::string, 130> suffix;

    BigNumber() = default;
    BigNumber(const BigNumber& v) = default;
    BigNumber& operator=(const BigNumber& v) = default;
    BigNumber(int v);
    BigNumber(std::int64_t v);
    BigNumber(const engine::Decimal& v);
    BigNumber(double v);  // taken to 15 significant digits
    BigNumber(float v);   // taken to 7 significant digits
    // A plain number with an optional suffix ("250", "1.5a", "12ab"), as ToStringForSave
    // writes it. Any other text logs an error and gives zero.
    explicit BigNumber(std::string_view v);
    // A long unsigned digit string (at most 393 digits) kept to its first three digits:
    // "1234" -> 1.23a, "123456" -> 123a, "1234567" -> 1.23b.
    static BigNumber LongStringToBigNumber(std::string_view str);

    explicit operator engine::Decimal() const;  // num * 1000^suffixIdx
    explicit operator float() const;
    explicit operator int() const;  // truncated toward zero

    friend BigNumber operator+(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator*(const BigNumber& a, int b);
    friend BigNumber operator*(int a, const BigNumber& b) { return b * a; }
    friend BigNumber operator*(const BigNumber& a, float b);
    friend BigNumber operator*(float a, const BigNumber& b) { return b * a; }
    friend BigNumber operator*(const BigNumber& a, const engine::Decimal& b);
    // The mantissas multiplied and the indices added.
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator/(const BigNumber& a, float b);
    // Zero for a zero divisor.
    friend BigNumber operator/(const BigNumber& a, const BigNumber& b);

    friend bool operator==(const BigNumber& a, const BigNumber& b);
    friend bool operator!=(const BigNumber& a, const BigNumber& b) { return !(a == b); }
    friend bool operator<(const BigNumber& a, const BigNumber& b);
    friend bool operator<=(const BigNumber& a, const BigNumber& b) { return a < b || a == b; }
    friend bool operator>(const BigNumber& a, const BigNumber& b) { return !(a <= b); }
    friend bool operator>=(const BigNumber& a, const BigNumber& b) { return a > b || a == b; }
    // 1 when this is greater, 0 when equal, -1 when less.
    int CompareTo(const BigNumber& obj) const;

    // "" for index 0 and for indices without a suffix text (above 130).
    std::string GetSuffixText() const;
    // Index 0: the mantissa with thousands separators and no decimals ("1,234"). Otherwise one
    // decimal and the suffix: 12.345 with index 2 -> "12.3b".
    std::string ToString() const;
    // Index 0 as ToString(); otherwise dp (0 to 3) decimals of the mantissa and the suffix.
    std::string ToString(int dp) const;
    // The mantissa's plain decimal text and the suffix ("1.5a"); the string constructor reads it.
    std::string ToStringForSave() const;
    // Index 0 as ToString(); otherwise the mantissa shortened by its digits: 1a, 1.05a, 1.50a,
    // 12a, 12.3a, 123a.
    std::string ToPrettyString() const;

    // Restores the normal form.
    void MakeSuffix();
};
