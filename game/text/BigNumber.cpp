#include "text/BigNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/text/DecimalCoefficient.h"
#include "engine/text/NumberFormat.h"

using engine::Decimal;

namespace {

// At a gap of 7 a mantissa below 1000 grows to less than 10^24, well within the decimal's range.
constexpr int kMaxIndexGap = 7;  // beyond this difference of indices the smaller operand vanishes

// Entry i belongs to index i + 1: "a" is index 1, "z" 26, "aa" 27 and the last, "dz", 130.
std::array<std::string, 130> MakeSuffixTable() {
    std::array<std::string, 130> table;
    for (int i = 0; i < 130; ++i) {
        if (i < 26) table[std::size_t(i)] = std::string(1, char('a' + i));
        else table[std::size_t(i)] = std::string{char('a' + i / 26 - 1), char('a' + i % 26)};
    }
    return table;
}

// Normalising moves the mantissa by factors of 1,000. Done on the decimal's 96-bit coefficient
// c and scale s (value c / 10^s) in 128-bit integers, that is: value >= 1000 when c >= 10^(s+3),
// value < 1 when c < 10^s, value / 1000 the same coefficient at scale s + 3 (less the trailing
// zeros the division would not write), value * 1000 the coefficient times 1,000. Each gives the
// same decimal as the decimal arithmetic; where that would round or overflow, it is used.
using engine::decimal128::Coefficient;
using engine::decimal128::FromCoefficient;
using engine::decimal128::kPow10;
using engine::decimal128::kTwoPow96;
using engine::decimal128::U128;

// For 1234.5 the coefficient 12345 at scale 1 is compared with 10^4 and passes; 999.9 gives 9999
// and does not.
bool AtLeastThousand(const Decimal& d) { return !d.IsNegative() && Coefficient(d) >= kPow10[std::size_t(d.Scale() + 3)]; }
// Negative values count as below one whatever their size.
bool BelowOne(const Decimal& d) { return d.IsNegative() || Coefficient(d) < kPow10[std::size_t(d.Scale())]; }

// The last decimal digit of c, in 64 bits where c fits them.
unsigned LastDigit(U128 c) { return unsigned(c >> 64 ? c % 10 : std::uint64_t(c) % 10); }
U128 Tenth(U128 c) { return c >> 64 ? c / 10 : U128(std::uint64_t(c) / 10); }

// d / 1000 for d >= 1000.
Decimal Thousandth(const Decimal& d) {
    if (d.Scale() + 3 > Decimal::kMaxScale) return d / 1000;
    U128 c = Coefficient(d);
    int scale = d.Scale() + 3;
    // At most the three places just added are taken back, so the scale never falls below the
    // original: 5000 becomes 5.000, then 5, while 5000.0 becomes 5.0.
    for (int k = 0; k < 3 && LastDigit(c) == 0; ++k) {
        c = Tenth(c);
        --scale;
    }
    return FromCoefficient(c, scale, false);
}

// The largest coefficient that still fits 96 bits after a product by 1000^count.
constexpr std::array<U128, 13> MakeThousandsLimits() {
    std::array<U128, 13> table{};
    // From entry 10 on the limit is 0, so only a zero coefficient passes.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = (kTwoPow96 - 1) / kPow10[3 * i];
    return table;
}
constexpr std::array<U128, 13> kThousandsLimit = MakeThousandsLimits();

// value * 1000^count.
Decimal TimesThousands(Decimal value, int count) {
    if (count <= 0) return value;
    if (count < int(kThousandsLimit.size())) {
        const U128 c = Coefficient(value);
        // Only the coefficient grows and the scale stays: 1.5 times 1000^2 goes from 15 to
        // 15000000 at scale 1.
        if (c <= kThousandsLimit[std::size_t(count)])
            return FromCoefficient(c * kPow10[std::size_t(3 * count)], value.Scale(), value.IsNegative());
    }
    for (int i = 0; i < count; ++i) value *= 1000;
    return value;
}

std::string Grouped(const Decimal& value, std::string_view format) {
    return engine::FormatValue(value, format).text;
}

BigNumber Normalised(const Decimal& num, int suffixIdx) {
    BigNumber r;
    r.num = num;
    r.suffixIdx = suffixIdx;
    r.MakeSuffix();
    return r;
}

// MakeSuffix's steps for a value that is not negative, c / 10^scale * 1000^index, on the
// coefficient and scale in built-in integers, without making a decimal at each step. Where a
// step would need the decimal arithmetic (a scale past 28, a product past 96 bits) it stops
// there: MakeSuffix's own loop goes on from that state, and gives what it would have given from
// the start, as the steps are the same.
enum class NormalStep { Unchanged, Done, Unfinished };
NormalStep NormaliseCoefficient(U128& c, int& scale, int& index) {
    bool changed = false;
    while (c >= kPow10[std::size_t(scale + 3)]) {
        if (scale + 3 > Decimal::kMaxScale) return NormalStep::Unfinished;
        scale += 3;
        for (int k = 0; k < 3 && LastDigit(c) == 0; ++k) {
            c = Tenth(c);
            --scale;
        }
        ++index;
        changed = true;
    }
    while (index > 0 && c < kPow10[std::size_t(scale)]) {
        if (c > kThousandsLimit[1]) return NormalStep::Unfinished;
        c *= 1000;
        --index;
        changed = true;
    }
    return changed ? NormalStep::Done : NormalStep::Unchanged;
}

// The normal form of the value c / 10^scale * 1000^index that is not negative (c < 2^96).
BigNumber NonNegative(U128 c, int scale, int index) {
    BigNumber r;
    if (NormaliseCoefficient(c, scale, index) != NormalStep::Unfinished) {
        r.num = FromCoefficient(c, scale, false);
        r.suffixIdx = index;
        return r;
    }
    return Normalised(FromCoefficient(c, scale, false), index);
}

// a * b at index `index`: in built-in integers where both are not negative and the product fits
// without rounding, as the decimal product does it then.
BigNumber Product(const Decimal& a, const Decimal& b, int index) {
    if (!a.IsNegative() && !b.IsNegative() && a.Scale() + b.Scale() <= Decimal::kMaxScale) {
        const U128 x = Coefficient(a), y = Coefficient(b);
        if (x >> 64 == 0 && y >> 64 == 0) {
            const U128 p = x * y;
            if (p < kTwoPow96) return NonNegative(p, a.Scale() + b.Scale(), index);
        }
    }
    return Normalised(a * b, index);
}

// ToString of a mantissa that is not negative and rounds below 1,000 (no thousands separator),
// with a coefficient of 64 bits: the "N0" text (index 0) or the "N3" text less its last two
// digits and the suffix, as the number format writes them (halves away from zero). False,
// with `out` untouched, for any other value.
bool ShortText(const Decimal& num, int suffixIdx, std::string& out) {
    if (num.IsNegative()) return false;
    const U128 c = Coefficient(num);
    if (c >> 64) return false;
    const int decimals = suffixIdx == 0 ? 0 : 3;
    const int drop = num.Scale() - decimals;
    std::uint64_t r = std::uint64_t(c);
    if (drop > 0) {
        if (drop > 19) return false;
        const std::uint64_t unit = std::uint64_t(kPow10[std::size_t(drop)]);
        const std::uint64_t rest = r % unit;
        r /= unit;
        if (rest >= unit - rest) ++r;  // half or more: away from zero
    } else if (drop < 0) {
        r *= std::uint64_t(kPow10[std::size_t(-drop)]);  // below 10^3 * 10^3: no overflow
    }
    const std::uint64_t whole = decimals ? r / 1000 : r;
    if (whole >= 1000) return false;
    char buffer[8];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, whole).ptr;
    if (decimals) {
        *end++ = '.';
        *end++ = char('0' + (r % 1000) / 100);
    }
    out.assign(buffer, end);
    if (suffixIdx > 0 && suffixIdx <= int(BigNumber::suffix.size())) out += BigNumber::suffix[std::size_t(suffixIdx - 1)];
    return true;
}

}  // namespace

const std::array<std::string, 130> BigNumber::suffix = MakeSuffixTable();

BigNumber::BigNumber(int v) : num(v) { MakeSuffix(); }
BigNumber::BigNumber(std::int64_t v) : num(v) { MakeSuffix(); }
BigNumber::BigNumber(const Decimal& v) : num(v) { MakeSuffix(); }
BigNumber::BigNumber(double v) : num(Decimal::FromDouble(v)) { MakeSuffix(); }
BigNumber::BigNumber(float v) : num(Decimal::FromFloat(v)) { MakeSuffix(); }

BigNumber::BigNumber(std::string_view v) {
    const std::string_view original = v;
    auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
    if (!v.empty() && letter(v.back())) suffixIdx = v.back() - 'a' + 1;
    if (v.size() >= 2) {
        const char before = v[v.size() - 2];
        // The first of two letters counts 26 per step: in "2ab", b gives 2 and a adds 26, making
        // index 28.
        if (before >= 'a' && before <= 'd') suffixIdx += 26 * (before - 'a' + 1);
    }
    // A single letter reaches 26 at most and "aa" starts at 27, so the index tells how many
    // characters to cut.
    if (suffixIdx > 26) v.remove_suffix(2);
    else if (suffixIdx > 0) v.remove_suffix(1);
    std::optional<Decimal> parsed = Decimal::Parse(v);
    if (!parsed) {
        engine::Debug::LogErrorFormat("BigNumber: \"{}\" is not a number; zero is used", original);
        suffixIdx = 0;
        return;
    }
    num = *parsed;
    try {
        MakeSuffix();
    } catch (const std::overflow_error&) {
        // A negative mantissa with a large suffix: below what the decimal holds.
        engine::Debug::LogErrorFormat("BigNumber: \"{}\" is beyond the range of a number; zero is used", original);
        num = 0;
        suffixIdx = 0;
    }
}

// Keeps the first three digits and drops the rest. "1234567" becomes "123b", then a division by
// 100 gives 1.23b. It expects bare digits, since the length alone sets the size.
BigNumber BigNumber::LongStringToBigNumber(std::string_view str) {
    if (str.size() < 4) return BigNumber(str);
    const std::size_t length = str.size();
    const std::size_t entry = (length - 1) / 3 - 1;
    // The last entry serves 393 digits; longer text has no suffix.
    if (entry >= suffix.size()) {
        engine::Debug::LogErrorFormat("LongStringToBigNumber: {} digits exceed the suffix table; zero is used", length);
        return BigNumber();
    }
    BigNumber r(std::string(str.substr(0, 3)) + suffix[entry]);
    if (length % 3 == 1) r = r / 100.0f;
    else if (length % 3 == 2) r = r / 10.0f;
    return r;
}

// The full value has to fit the decimal, about 7.9e28, so at index 9 the mantissa can be about 79
// at most.
BigNumber::operator Decimal() const { return TimesThousands(num, suffixIdx); }

BigNumber::operator float() const {
    // A decimal holds up to about 7.9e28, a float up to 3.4e38: beyond index 8 go through double.
    if (suffixIdx <= 8) return TimesThousands(num, suffixIdx).ToFloat();
    return float(num.ToDouble() * std::pow(1000.0, suffixIdx));
}

BigNumber::operator int() const { return TimesThousands(num, suffixIdx).ToInt32(); }

void BigNumber::MakeSuffix() {
    if (!num.IsNegative()) {
        U128 c = Coefficient(num);
        int scale = num.Scale(), index = suffixIdx;
        const NormalStep step = NormaliseCoefficient(c, scale, index);
        if (step != NormalStep::Unchanged) {
            num = FromCoefficient(c, scale, false);
            suffixIdx = index;
        }
        if (step != NormalStep::Unfinished) return;
    }
    for (;;) {
        if (AtLeastThousand(num)) {
            num = Thousandth(num);
            ++suffixIdx;
            continue;
        }
        if (suffixIdx <= 0) return;
        if (num.IsNegative()) {
            num = TimesThousands(num, 1);
            --suffixIdx;
            continue;
        }
        break;
    }
    while (suffixIdx > 0 && BelowOne(num)) {
        num = TimesThousands(num, 1);
        --suffixIdx;
    }
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    if (b.suffixIdx < a.suffixIdx - kMaxIndexGap) return a;
    if (a.suffixIdx < b.suffixIdx - kMaxIndexGap) return b;
    const int index = std::min(a.suffixIdx, b.suffixIdx);
    if (!a.num.IsNegative() && !b.num.IsNegative()) {
        // Aligned and added in built-in integers where everything fits, as TimesThousands and
        // the decimal sum do it then.
        const int da = a.suffixIdx - index, db = b.suffixIdx - index;
        U128 x = Coefficient(a.num), y = Coefficient(b.num);
        if (da < int(kThousandsLimit.size()) && db < int(kThousandsLimit.size()) && x <= kThousandsLimit[std::size_t(da)] &&
            y <= kThousandsLimit[std::size_t(db)]) {
            x *= kPow10[std::size_t(3 * da)];
            y *= kPow10[std::size_t(3 * db)];
            if (const int gap = a.num.Scale() - b.num.Scale(); gap >= -9 && gap <= 9) {
                if (gap < 0) x *= kPow10[std::size_t(-gap)];
                else y *= kPow10[std::size_t(gap)];
                if (const U128 sum = x + y; sum < kTwoPow96) return NonNegative(sum, std::max(a.num.Scale(), b.num.Scale()), index);
            }
        }
    }
    return Normalised(TimesThousands(a.num, a.suffixIdx - index) + TimesThousands(b.num, b.suffixIdx - index), index);
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    if (b.suffixIdx < a.suffixIdx - kMaxIndexGap) return a;
    // The negated operand drops to index 0, so -2 at index 8 is held as -2e24.
    if (a.suffixIdx < b.suffixIdx - kMaxIndexGap) return Normalised(-b.num, b.suffixIdx);
    const int index = std::min(a.suffixIdx, b.suffixIdx);
    return Normalised(TimesThousands(a.num, a.suffixIdx - index) - TimesThousands(b.num, b.suffixIdx - index), index);
}

BigNumber operator*(const BigNumber& a, int b) { return Product(a.num, Decimal(b), a.suffixIdx); }
BigNumber operator*(const BigNumber& a, float b) { return Product(a.num, Decimal::FromFloat(b), a.suffixIdx); }
BigNumber operator*(const BigNumber& a, const Decimal& b) { return Product(a.num, b, a.suffixIdx); }
BigNumber operator*(const BigNumber& a, const BigNumber& b) { return Product(a.num, b.num, a.suffixIdx + b.suffixIdx); }
BigNumber operator/(const BigNumber& a, float b) { return Normalised(a.num / Decimal::FromFloat(b), a.suffixIdx); }

BigNumber operator/(const BigNumber& a, const BigNumber& b) {
    Decimal dividend = a.num, divisor = b.num;
    // With both sides at the same index the powers cancel and the quotient starts at index 0: 3b /
    // 1.5a is 3000 / 1.5, or 2a.
    if (a.suffixIdx >= b.suffixIdx) dividend = TimesThousands(dividend, a.suffixIdx - b.suffixIdx);
    else divisor = TimesThousands(divisor, b.suffixIdx - a.suffixIdx);
    // Dividing by zero yields zero instead of failing.
    if (divisor.IsZero()) return BigNumber();
    return Normalised(dividend / divisor, 0);
}

// Comparing the parts is enough because normalised values have one form: 1000a is always stored as
// 1b.
bool operator==(const BigNumber& a, const BigNumber& b) { return a.num == b.num && a.suffixIdx == b.suffixIdx; }

bool operator<(const BigNumber& a, const BigNumber& b) {
    // A higher index wins outright, so 999a is less than 1b. Negative values sit at index 0 and
    // rank below every suffixed number.
    if (a.suffixIdx != b.suffixIdx) return a.suffixIdx < b.suffixIdx;
    return a.num < b.num;
}

int BigNumber::CompareTo(const BigNumber& obj) const {
    if (*this > obj) return 1;
    if (*this == obj) return 0;
    return -1;
}

std::string BigNumber::GetSuffixText() const {
    if (suffixIdx <= 0 || suffixIdx > int(suffix.size())) return "";
    return suffix[std::size_t(suffixIdx - 1)];
}

std::string BigNumber::ToString() const {
    if (std::string fast; ShortText(num, suffixIdx, fast)) return fast;
    if (suffixIdx == 0) return Grouped(num, "N0");
    std::string s = Grouped(num, "N3");
    s.resize(s.size() - 2);
    return s + GetSuffixText();
}

std::string BigNumber::ToString(int dp) const {
    if (suffixIdx == 0) return Grouped(num, "N0");
    if (dp < 0 || dp > 3) {
        engine::Debug::LogErrorFormat("BigNumber.ToString: {} decimals is outside 0 to 3; clamped", dp);
        // Unclamped, 5 would make the resize below pad the text with null characters.
        dp = std::clamp(dp, 0, 3);
    }
    std::string s = Grouped(num, "N3");
    // Drops the point and decimals, then keeps dp digits plus the point if there are some: for
    // "12.345", 2 gives "12.34" and 0 gives "12".
    s.resize(s.size() - 4 + std::size_t(dp) + (dp != 0 ? 1 : 0));
    return s + GetSuffixText();
}

// Skips the three-place display format and writes the mantissa and suffix in the shape the string
// constructor takes apart.
std::string BigNumber::ToStringForSave() const { return num.ToString() + GetSuffixText(); }

std::string BigNumber::ToPrettyString() const {
    if (suffixIdx == 0) return Grouped(num, "N0");
    const std::string s = Grouped(num, "N3");
    std::size_t n = 4;
    // The length tells the count of whole digits. "1.234" shows as 1.23 and "1.001" as 1; "12.345"
    // as 12.3 and "12.045" as 12; "123.456" as 123.
    if (s.size() == 5) n = s[2] == '0' && s[3] == '0' ? 1 : 4;
    else if (s.size() == 6) n = s[3] == '0' ? 2 : 4;
    else if (s.size() == 7) n = 3;
    return s.substr(0, n) + GetSuffixText();
}
