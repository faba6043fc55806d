/*
 * Base-ten arithmetic on an unsigned 96-bit coefficient with a sign and a scale from 0 to 28, the
 * value being coefficient / 10^scale. Operators and comparison try 128-bit integers first and turn
 * to arrays of 32-bit limbs when an intermediate might not fit. On the limb path operands are
 * aligned to a common scale, computed exactly, cut back to 96 bits by half-to-even rounding and
 * packed again; a result too large even at scale 0 throws. Text and binary input build a
 * coefficient digit by digit in the same wide form, while conversion to float or double goes out
 * through the decimal text.
 */
#include "engine/text/Decimal.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

#include "engine/text/BinaryDigits.h"
#include "engine/text/DecimalCoefficient.h"
#include "engine/text/Multiword.h"

namespace engine {
namespace mw = multiword;

namespace {

// Working width for exact intermediates: a 96-bit coefficient times 10^56 (the widest
// alignment a quotient needs) fits in 14 limbs, as does a 192-bit product.
using Wide = std::array<mw::Limb, 14>;

// Indexed by the exponent. It ends at 10^9 because 10^10 no longer fits a 32-bit limb.
constexpr std::array<mw::Limb, 10> kLimbPow10 = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};

// Fast paths in 128-bit integers (DecimalCoefficient.h) for what fits; the limb arithmetic
// below for the rest.
using decimal128::Coefficient;
using decimal128::FromCoefficient;
using decimal128::kTwoPow96;
using decimal128::U128;

int BitLength(U128 v) {
    const std::uint64_t high = std::uint64_t(v >> 64), low = std::uint64_t(v);
    // The zero tests come first because __builtin_clzll is undefined for 0. A value of zero has
    // length 0.
    if (high != 0) return 128 - __builtin_clzll(high);
    return low != 0 ? 64 - __builtin_clzll(low) : 0;
}

// a * b when the product surely fits 128 bits.
std::optional<U128> MulWide(U128 a, U128 b) {
    // The product of an m-bit and an n-bit number has at most m + n bits. The test is cautious:
    // 2^64 * 2^63 is refused (65 + 64 = 129) although 2^127 would fit, and the caller then takes
    // its limb path.
    if (BitLength(a) + BitLength(b) > 128) return std::nullopt;
    return a * b;
}

Wide ToWide(const Decimal& d) {
    Wide w{};
    w[0] = d.Lo();
    w[1] = d.Mid();
    w[2] = d.Hi();
    return w;
}

bool Fits96(const Wide& w) { return mw::Significant(w) <= 3; }

// w *= 10^power, touching only the limbs in use.
template <std::size_t N>
void MulPow10(std::array<mw::Limb, N>& w, int power) {
    std::size_t used = mw::Significant(w);
    // A zero stops at once, since no power of ten changes it.
    while (power > 0 && used > 0) {
        // Nine digits at a time is the most one limb multiplication can take: 10^23 is applied as
        // 10^9, 10^9 and 10^5.
        int step = std::min(power, 9);
        mw::Limb carry = mw::MulSmallInPlace(std::span<mw::Limb>(w).first(used), kLimbPow10[step]);
        // Only the limbs in use were multiplied, so a carry out of them becomes the new top limb
        // and has to be counted in `used` for the next step.
        if (carry) {
            assert(used < N && "Decimal working width exceeded");
            w[used++] = carry;
        }
        power -= step;
    }
}

// Callers pass values that fit 96 bits, so a carry lands in the fourth limb at most, where a
// following Fits96 sees it.
void Increment(Wide& w) {
    const mw::Limb one[1] = {1};
    mw::AddInPlace(w, one);
}

// Brings `w` into 96 bits and `scale` to at most 28 by dropping low digits, rounding half to
// even. `sticky` says non-zero digits were already dropped below the current ones. Returns
// false when the value does not fit even at scale 0.
bool RoundToFit(Wide& w, int& scale, bool sticky) {
    // `digit` is the last digit dropped and `sticky` records whether anything non-zero went before
    // it. With w = 1234550 at scale 30, the 0 and then the 5 are dropped, leaving 12345 at scale
    // 28; that is an exact tie and 12345 is odd, so it becomes 12346. From 1234450 the even 12344
    // would stay.
    for (;;) {
        int digit = -1;
        while (scale > Decimal::kMaxScale || !Fits96(w)) {
            // No fractional digit is left to drop. `w` may already have lost digits here, so a
            // caller must discard it on false.
            if (scale == 0) return false;
            // The previous digit must be folded in before it is overwritten, or 2.51 would look
            // like the tie 2.5.
            if (digit > 0) sticky = true;
            digit = int(mw::DivSmallInPlace(std::span<mw::Limb>(w).first(mw::Significant(w)), 10));
            --scale;
        }
        if (digit < 0) return true;
        bool up = digit > 5 || (digit == 5 && (sticky || (w[0] & 1)));
        if (!up) return true;
        Increment(w);
        if (Fits96(w)) return true;
        // For example 2^96 ends in 6, so the next pass drops the 6 and rounds the remaining digits
        // up.
        sticky = false;  // the carry made 2^96 exactly; drop one more digit of the rounded value
    }
}

Decimal FromWide(const Wide& w, int scale, bool negative) {
    assert(Fits96(w) && scale >= 0 && scale <= Decimal::kMaxScale);
    return Decimal::FromParts(w[0], w[1], w[2], negative, scale);
}

Decimal FromBinary(double value, int digits) {
    if (!std::isfinite(value)) throw std::overflow_error("Decimal conversion of a value that is not finite");
    // The sign is read before fabs removes it. Negative zero returns a plain zero just below.
    bool negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0) return Decimal();
    // Most values have few digits (1.5, 0.25, 7, 120): when value * 10^d rounds to a whole
    // number M below 10^digits, the value lies within half a unit of M's last place of M, so M
    // (less its trailing zeros) is the value rounded to `digits` digits. Others take the
    // digit-by-digit way below.
    const double limit = double(decimal128::kPow10[std::size_t(digits)]);
    // For 0.25 the products 0.25 and 2.5 are not whole, then 25 is, giving coefficient 25 at scale
    // 2. A value with too many integer digits breaks out at the limit instead.
    for (int d = 0; d < digits; ++d) {
        const double scaled = value * double(decimal128::kPow10[std::size_t(d)]);
        if (scaled >= limit) break;
        if (scaled != std::floor(scaled)) continue;
        std::uint64_t m = std::uint64_t(scaled);
        int scale = d;
        // Stopping at scale 0 keeps integer zeros: 120 stays 120.
        for (; scale > 0 && m % 10 == 0; --scale) m /= 10;  // the product may round onto a zero
        return FromCoefficient(U128(m), scale, negative);
    }
    BinaryDigits rounded = RoundedDigits(value, digits);
    std::string mantissa = std::move(rounded.digits);
    // The digits are read as one whole number, so the scale counts the places after the first
    // digit less its power of ten. One third as a float gives 3333333 with exponent -1, hence
    // scale 6 + 1 = 7. A value of 1.5e20 with 15 digits gives 14 - 20 = -6, which is multiplied
    // back in below.
    int scale = (digits - 1) - rounded.exponent;
    if (scale > Decimal::kMaxScale) {
        // Too small for that many digits: round at the 28th decimal instead.
        char buf[128];
        // The scale exceeds 28 only for values far below 1, so the text is a zero, a point and 28
        // decimals and fits the buffer. Its leading zeros do no harm when the digits are
        // accumulated.
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, Decimal::kMaxScale);
        mantissa.clear();
        for (char c : std::string_view(buf, std::size_t(res.ptr - buf)))
            if (c != '.') mantissa += c;
        scale = Decimal::kMaxScale;
    }
    Wide w{};
    for (char c : mantissa) mw::MulSmallInPlace(w, 10, mw::Limb(c - '0'));
    if (scale < 0) {
        // Tested before multiplying: a double may reach about 10^308, which would overrun the 14
        // limbs. The mantissa is at least 1, so anything shifted by 30 places is beyond 96 bits
        // anyway.
        if (-scale > 29) throw std::overflow_error("Decimal conversion of a value beyond its range");
        MulPow10(w, -scale);
        scale = 0;
    }
    if (!Fits96(w)) throw std::overflow_error("Decimal conversion of a value beyond its range");
    // Drop trailing zeros.
    while (scale > 0) {
        // The trial division runs on a copy because it destroys its operand, and a non-zero
        // remainder means the digit must stay. A value that rounded to zero is stripped down to
        // scale 0.
        Wide t = w;
        if (mw::DivSmallInPlace(t, 10) != 0) break;
        w = t;
        --scale;
    }
    return FromWide(w, scale, negative && !mw::IsZero(w));
}

// The division below for a divisor of up to 64 bits and a dividend that, aligned by 10^lift,
// fits 128 bits: the same digits, the same half-to-even rounding. Nothing when the quotient
// leaves 96 bits at any point (the limb path then rounds or reports the overflow).
std::optional<Decimal> DivideNarrow(const Decimal& a, const Decimal& b, int scale, int lift, bool negative) {
    const U128 divisor = Coefficient(b);
    if (divisor >> 64) return std::nullopt;
    const std::optional<U128> n = MulWide(Coefficient(a), decimal128::kPow10[std::size_t(lift)]);
    if (!n) return std::nullopt;
    const std::uint64_t d = std::uint64_t(divisor);
    U128 q;
    U128 rem;
    // Both branches give the same quotient and remainder; the second divides in 64 bits when the
    // dividend allows it.
    if (*n >> 64) {
        q = *n / d;
        rem = *n % d;
    } else {
        q = std::uint64_t(*n) / d;
        rem = std::uint64_t(*n) % d;
    }
    if (q >= kTwoPow96) return std::nullopt;
    // Long division, one decimal per turn. For 1 / 8 the quotient goes 0, 1, 12, 125 while the
    // remainder goes 1, 2, 4, 0, ending as 125 at scale 3.
    while (rem != 0 && scale < Decimal::kMaxScale) {
        const U128 r10 = rem * 10;
        // The remainder is below d, so when d fits 32 bits, ten times the remainder fits 64 bits
        // and the narrower division suffices.
        const U128 next = q * 10 + (d >> 32 ? r10 / d : std::uint64_t(r10) / d);
        // The digit that does not fit is not taken: q and rem stay as a matching pair for the
        // rounding below.
        if (next >= kTwoPow96) break;
        q = next;
        rem = d >> 32 ? r10 % d : std::uint64_t(r10) % d;
        ++scale;
    }
    if (rem != 0) {
        const U128 twice = rem * 2;
        // Twice the remainder against the divisor tells whether the lost part is above, at or
        // below half. For 2 / 3 at 28 decimals the remainder is 2, and 4 > 3 turns the last 6 into
        // a 7.
        if (twice > d || (twice == d && (q & 1))) {
            ++q;
            if (q >= kTwoPow96) return std::nullopt;
        }
    }
    return FromCoefficient(q, scale, negative);
}

}  // namespace

Decimal Decimal::FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative, int scale) {
    assert(scale >= 0 && scale <= kMaxScale && "Decimal scale must be 0 to 28");
    return Decimal(lo, mid, hi, negative, scale);
}

// Seven digits hide the noise of widening: 0.1f becomes about 0.10000000149 as a double and still
// converts to 0.1.
Decimal Decimal::FromFloat(float value) { return FromBinary(double(value), 7); }
Decimal Decimal::FromDouble(double value) { return FromBinary(value, 15); }

// Accepts an optional sign, digits and at most one point, so "5." and ".5" pass while spaces and
// exponents do not. Written trailing zeros are kept: "1.50" is coefficient 150 at scale 2. Digits
// beyond the precision are rounded, but an integer part that is too large yields nothing.
std::optional<Decimal> Decimal::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Wide w{};
    int scale = 0, significant = 0, digitCount = 0;
    bool point = false, sticky = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digitCount;
        // Leading zeros use up no precision but still move the point: "0.0012" reaches scale 2 on
        // its zeros and ends as 12 at scale 4.
        if (significant == 0 && c == '0') {
            if (point) ++scale;
            continue;
        }
        // Forty digits fit the working width and exceed the 29 that 96 bits can hold, so
        // RoundToFit always has digits to drop when `sticky` is set. Skipped digits must not raise
        // the scale.
        if (significant >= 40) {
            // Beyond any precision we can keep: only whether it is non-zero matters.
            if (!point) return std::nullopt;  // an integer part this long cannot fit
            sticky |= c != '0';
            continue;
        }
        ++significant;
        mw::MulSmallInPlace(w, 10, mw::Limb(c - '0'));
        if (point) ++scale;
    }
    // Rejects empty text, a lone sign and a lone point.
    if (digitCount == 0) return std::nullopt;
    if (!RoundToFit(w, scale, sticky)) return std::nullopt;
    return FromWide(w, scale, negative && !mw::IsZero(w));
}

std::string Decimal::CoefficientDigits() const {
    std::array<mw::Limb, 3> w = {lo_, mid_, hi_};
    std::array<mw::Limb, 4> chunks{};
    int n = 0;
    // Peels off nine digits at a time, lowest first; 96 bits have at most 29 digits, so four
    // chunks suffice. Testing at the end makes zero yield one chunk, "0".
    do chunks[n++] = mw::DivSmallInPlace(w, 1'000'000'000);
    while (!mw::IsZero(w));
    std::string out = std::to_string(chunks[n - 1]);
    for (int i = n - 1; i-- > 0;) {
        std::string part = std::to_string(chunks[i]);
        // Lower chunks need their leading zeros back: 1000000005 splits into 1 and 5, and the 5 is
        // written as 000000005.
        out.append(9 - part.size(), '0');
        out += part;
    }
    return out;
}

std::string Decimal::ToString() const {
    std::string digits = CoefficientDigits();
    // Pads so that a digit stands before the point: coefficient 5 at scale 3 becomes "0005", then
    // "0.005".
    if (int(digits.size()) <= scale_) digits.insert(0, std::size_t(scale_ + 1 - int(digits.size())), '0');
    if (scale_ > 0) digits.insert(digits.size() - scale_, 1, '.');
    if (IsNegative()) digits.insert(0, 1, '-');
    return digits;
}

// Parsing the exact text rounds once, straight to the nearest float; going through double could
// round twice.
float Decimal::ToFloat() const {
    std::string text = ToString();
    float f = 0;
    std::from_chars(text.data(), text.data() + text.size(), f);
    return f;
}

double Decimal::ToDouble() const {
    std::string text = ToString();
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

// The fraction is cut off, so -2.7 gives -2.
std::int64_t Decimal::ToInt64() const {
    Decimal whole = Round(*this, 0, Rounding::ToZero);
    // A magnitude of 2^63 or more fits only as exactly -2^63, which is returned directly because
    // its positive counterpart does not exist in 64 bits.
    if (whole.hi_ != 0 || (whole.mid_ >> 31) != 0) {
        bool isMin = whole.negative_ && whole.hi_ == 0 && whole.mid_ == 0x80000000u && whole.lo_ == 0;
        if (!isMin) throw std::overflow_error("Decimal value does not fit a 64-bit integer");
        return std::numeric_limits<std::int64_t>::min();
    }
    std::int64_t mag = std::int64_t((std::uint64_t(whole.mid_) << 32) | whole.lo_);
    return whole.negative_ ? -mag : mag;
}

int Decimal::ToInt32() const {
    std::int64_t v;
    try {
        v = ToInt64();
    } catch (const std::overflow_error&) {
        // Caught and thrown again so that the message names the 32-bit target the caller asked
        // for.
        throw std::overflow_error("Decimal value does not fit a 32-bit integer");
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw std::overflow_error("Decimal value does not fit a 32-bit integer");
    return int(v);
}

Decimal Decimal::Round(const Decimal& value, int decimals, Rounding mode) {
    if (decimals < 0 || decimals > kMaxScale) throw std::invalid_argument("Decimal::Round decimals must be 0 to 28");
    // Never pads: 1.5 rounded to 3 decimals keeps scale 1.
    if (value.scale_ <= decimals) return value;
    std::array<mw::Limb, 3> w = {value.lo_, value.mid_, value.hi_};
    bool sticky = false;
    int digit = 0;
    // Digits go from the lowest up, so `digit` ends as the highest one dropped, which decides the
    // rounding, and `sticky` covers those below it. 2.5 to no decimals gives 2 with ToEven and 3
    // with AwayFromZero; 2.51 gives 3 with both.
    for (int s = value.scale_; s > decimals; --s) {
        if (digit) sticky = true;
        digit = int(mw::DivSmallInPlace(w, 10));
    }
    bool up = false;
    switch (mode) {
        case Rounding::ToEven: up = digit > 5 || (digit == 5 && (sticky || (w[0] & 1))); break;
        case Rounding::AwayFromZero: up = digit >= 5; break;
        case Rounding::ToZero: break;
    }
    if (up) {
        const mw::Limb one[1] = {1};
        mw::AddInPlace(w, one);  // cannot carry out: w is at most a tenth of the original
    }
    bool negative = value.negative_ && !mw::IsZero(w);
    return Decimal(w[0], w[1], w[2], negative, decimals);
}

Decimal Decimal::operator-() const {
    Decimal r = *this;
    // Zero never gets a minus sign.
    r.negative_ = !IsZero() && !negative_;
    return r;
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    bool az = a.IsZero(), bz = b.IsZero();
    // Zeros are equal whatever their scales, and must be settled before signs are looked at.
    if (az && bz) return 0;
    bool an = a.IsNegative(), bn = b.IsNegative();
    if (an != bn) return an ? -1 : 1;
    if (a.scale_ == b.scale_) {
        const mw::Limb x[3] = {a.lo_, a.mid_, a.hi_}, y[3] = {b.lo_, b.mid_, b.hi_};
        const int c = mw::Compare(x, y);
        return an ? -c : c;
    }
    {
        const U128 x = Coefficient(a), y = Coefficient(b);
        // The operand with the smaller scale is multiplied up to the other's: 1.5 against 1.50
        // compares 150 with 150. For two negatives the result of the magnitudes is reversed.
        const int gap = int(a.scale_) - int(b.scale_);
        const std::optional<U128> ax = gap < 0 ? MulWide(x, decimal128::kPow10[std::size_t(-gap)]) : std::optional<U128>(x);
        const std::optional<U128> by = gap > 0 ? MulWide(y, decimal128::kPow10[std::size_t(gap)]) : std::optional<U128>(y);
        if (ax && by) {
            const int c = *ax < *by ? -1 : *ax > *by ? 1 : 0;
            return an ? -c : c;
        }
    }
    // 96 bits times 10^28 fits in 7 limbs.
    std::array<mw::Limb, 7> x{a.lo_, a.mid_, a.hi_}, y{b.lo_, b.mid_, b.hi_};
    if (a.scale_ < b.scale_) MulPow10(x, b.scale_ - a.scale_);
    else MulPow10(y, a.scale_ - b.scale_);
    int c = mw::Compare(x, y);
    return an ? -c : c;
}

Decimal Decimal::AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    // Subtraction is addition with b's sign flipped, so one routine serves both operators.
    const bool an = a.negative_, bn = b.negative_ != negateB;
    if (const int gap = int(a.scale_) - int(b.scale_); gap >= -9 && gap <= 9) {
        // Aligned by at most 10^9, both operands stay below 2^127 and their sum fits.
        U128 x = Coefficient(a), y = Coefficient(b);
        if (gap < 0) x *= decimal128::kPow10[std::size_t(-gap)];
        else y *= decimal128::kPow10[std::size_t(gap)];
        // Unlike signs subtract the smaller magnitude from the larger, as unsigned values cannot
        // go below zero, and the result takes the larger one's sign.
        const bool keepA = an == bn || x >= y;
        const U128 sum = an == bn ? x + y : keepA ? x - y : y - x;
        if (sum < kTwoPow96) return FromCoefficient(sum, std::max(a.scale_, b.scale_), keepA ? an : bn);
    }
    Wide x = ToWide(a), y = ToWide(b);
    int scale = std::max(a.scale_, b.scale_);
    // The result has the larger scale: 1.50 + 2.5 adds 150 and 250 to give 4.00. RoundToFit lowers
    // that scale only when the sum needs more than 96 bits.
    if (a.scale_ < b.scale_) MulPow10(x, b.scale_ - a.scale_);
    else MulPow10(y, a.scale_ - b.scale_);
    bool negative;
    if (an == bn) {
        mw::AddInPlace(x, y);
        negative = an;
    } else if (mw::Compare(x, y) >= 0) {
        mw::SubInPlace(x, y);
        negative = an;
    } else {
        mw::SubInPlace(y, x);
        x = y;
        negative = bn;
    }
    if (!RoundToFit(x, scale, false)) throw std::overflow_error("Decimal addition overflow");
    return FromWide(x, scale, negative && !mw::IsZero(x));
}

Decimal operator+(const Decimal& a, const Decimal& b) { return Decimal::AddSigned(a, b, false); }
Decimal operator-(const Decimal& a, const Decimal& b) { return Decimal::AddSigned(a, b, true); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    // Taken only when no rounding is needed. Scales add up and trailing zeros stay: 1.20 * 3.0 is
    // 120 * 30 = 3600 at scale 3, or 3.600.
    if (const std::optional<U128> p = MulWide(Coefficient(a), Coefficient(b));
        p && *p < kTwoPow96 && a.scale_ + b.scale_ <= Decimal::kMaxScale)
        return FromCoefficient(*p, a.scale_ + b.scale_, a.negative_ != b.negative_);
    const mw::Limb x[3] = {a.lo_, a.mid_, a.hi_};
    const mw::Limb y[3] = {b.lo_, b.mid_, b.hi_};
    Wide p{};
    // Three limbs by three give at most six, so the exact product is held before any rounding.
    mw::Mul(x, y, std::span<mw::Limb>(p).first(6));
    int scale = a.scale_ + b.scale_;
    if (!RoundToFit(p, scale, false)) throw std::overflow_error("Decimal multiplication overflow");
    return FromWide(p, scale, a.negative_ != b.negative_ && !mw::IsZero(p));
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) throw std::domain_error("Decimal division by zero");
    const bool negative = a.negative_ != b.negative_;
    const int base = int(a.scale_) - int(b.scale_);
    // A scale cannot be negative, so a divisor with more decimals lifts the dividend instead: 6 /
    // 0.25 has base -2 and becomes 600 / 25 = 24 at scale 0.
    int scale = std::max(base, 0);
    if (a.IsZero()) return Decimal(0, 0, 0, false, scale);

    if (const std::optional<Decimal> quick = DivideNarrow(a, b, scale, scale - base, negative)) return *quick;
    Wide n = ToWide(a);
    MulPow10(n, scale - base);
    const mw::Limb d[3] = {b.lo_, b.mid_, b.hi_};
    const std::span<const mw::Limb> divisor(d, mw::Significant(d));
    Wide q{};
    std::array<mw::Limb, 3> r{};
    if (divisor.size() == 1) {
        // A divisor of one limb, the common case (1000 among them): short division.
        q = n;
        std::uint64_t rem = mw::DivSmallInPlace(std::span<mw::Limb>(q).first(mw::Significant(q)), d[0]);
        if (!Fits96(q)) throw std::overflow_error("Decimal division overflow");
        while (rem != 0 && scale < Decimal::kMaxScale) {
            const std::uint64_t r10 = rem * 10;
            Wide next = q;
            // Four limbs are enough, since q is below 2^96 and gains a single decimal digit.
            mw::MulSmallInPlace(std::span<mw::Limb>(next).first(4), 10, mw::Limb(r10 / d[0]));
            if (!Fits96(next)) break;
            q = next;
            rem = r10 % d[0];
            ++scale;
        }
        // Hands the remainder to the rounding shared with wider divisors. The digit loop below
        // adds nothing here: the division is exact, the scale is full, or the same next digit
        // again fails to fit.
        r[0] = mw::Limb(rem);
    } else {
        mw::DivMod(n, divisor, q, r);
        if (!Fits96(q)) throw std::overflow_error("Decimal division overflow");
    }

    // Add quotient digits until the division is exact or no more fit.
    while (!mw::IsZero(r) && scale < Decimal::kMaxScale) {
        Wide r10{};
        std::copy(r.begin(), r.end(), r10.begin());
        mw::MulSmallInPlace(r10, 10);
        Wide digit{};
        std::array<mw::Limb, 3> rest{};
        // The remainder is below the divisor, so this quotient is one decimal digit and sits
        // wholly in digit[0].
        mw::DivMod(std::span<const mw::Limb>(r10).first(4), divisor, std::span<mw::Limb>(digit).first(4), rest);
        Wide next = q;
        mw::MulSmallInPlace(next, 10, digit[0]);
        // Leaves before q and r change, so r still belongs to the q that gets rounded.
        if (!Fits96(next)) break;
        q = next;
        r = rest;
        ++scale;
    }
    if (!mw::IsZero(r)) {
        // Round half to even on the remainder: compare 2r with the divisor.
        std::array<mw::Limb, 4> twice{r[0], r[1], r[2], 0};
        mw::MulSmallInPlace(twice, 2);
        int c = mw::Compare(twice, divisor);
        if (c > 0 || (c == 0 && (q[0] & 1))) {
            Increment(q);
            // Rounding up can reach exactly 2^96. One decimal is then given up, or the division
            // overflows if the scale is already 0.
            if (!Fits96(q) && !RoundToFit(q, scale, true)) throw std::overflow_error("Decimal division overflow");
        }
    }
    return FromWide(q, scale, negative && !mw::IsZero(q));
}

}  // namespace engine
