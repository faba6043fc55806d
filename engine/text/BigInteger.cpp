/*
 * Does signed arithmetic on top of the unsigned limb routines in multiword. Operators work out the
 * sign themselves, run the limb routine on the magnitudes, and pass the raw result through
 * FromMagnitude, which trims it to the one canonical form. Zero tests, equality and ordering all
 * rely on that form. Text conversion goes through the same limbs, multiplying by ten to read and
 * dividing by 10^9 to write.
 */
#include "engine/text/BigInteger.h"

#include <algorithm>
#include <stdexcept>

#include "engine/text/Multiword.h"

namespace engine {
namespace mw = multiword;

namespace {

constexpr std::uint32_t kChunk = 1'000'000'000;  // nine decimal digits per division step

std::vector<std::uint32_t> AddMagnitudes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    const auto& longer = a.size() >= b.size() ? a : b;
    const auto& shorter = a.size() >= b.size() ? b : a;
    std::vector<std::uint32_t> out(longer);
    // The spare limb catches the final carry: {0xFFFFFFFF} plus {1} becomes {0, 1}. When it stays
    // zero, FromMagnitude trims it off.
    out.push_back(0);
    mw::AddInPlace(out, shorter);
    return out;
}

// |a| - |b| for |a| >= |b|.
std::vector<std::uint32_t> SubMagnitudes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<std::uint32_t> out(a);
    mw::SubInPlace(out, b);
    return out;
}

}  // namespace

BigInteger BigInteger::FromSigned(std::int64_t value) {
    // Negating in unsigned arithmetic also works for the lowest int64, whose magnitude 2^63 has no
    // signed counterpart.
    std::uint64_t mag = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    BigInteger r = FromUnsigned(mag);
    r.negative_ = value < 0;
    return r;
}

BigInteger BigInteger::FromUnsigned(std::uint64_t value) {
    BigInteger r;
    // Tests the whole value, not its low half, so that 2^32 keeps its zero low limb and becomes
    // {0, 1}.
    if (value) r.magnitude_.push_back(std::uint32_t(value));
    if (value >> 32) r.magnitude_.push_back(std::uint32_t(value >> 32));
    return r;
}

BigInteger BigInteger::FromMagnitude(std::vector<std::uint32_t> magnitude, bool negative) {
    BigInteger r;
    r.magnitude_ = std::move(magnitude);
    r.negative_ = negative;
    r.Trim();
    return r;
}

// Restores both class invariants: no zero limb at the top, and no sign on zero. Without it the
// defaulted equality would tell apart equal numbers, and -0 would differ from 0.
void BigInteger::Trim() {
    magnitude_.resize(mw::Significant(magnitude_));
    if (magnitude_.empty()) negative_ = false;
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::vector<std::uint32_t> mag;
    mag.reserve(text.size() / 9 + 2);
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Each digit does mag = mag * 10 + digit, and a carry out of the top becomes a new limb.
        // "42" goes from empty to {4} to {42}; leading zeros leave the vector empty.
        std::uint32_t carry = mw::MulSmallInPlace(mag, 10, std::uint32_t(c - '0'));
        if (carry) mag.push_back(carry);
    }
    return FromMagnitude(std::move(mag), negative);
}

BigInteger BigInteger::Pow10(int exponent) {
    std::vector<std::uint32_t> mag{1};
    for (int i = 0; i < exponent; ++i) {
        std::uint32_t carry = mw::MulSmallInPlace(mag, 10);
        if (carry) mag.push_back(carry);
    }
    return FromMagnitude(std::move(mag), false);
}

std::string BigInteger::ToString() const {
    if (IsZero()) return "0";
    if (magnitude_.size() <= 2) {
        const std::uint64_t mag = magnitude_.size() == 2 ? (std::uint64_t(magnitude_[1]) << 32) | magnitude_[0] : magnitude_[0];
        std::string out = std::to_string(mag);
        if (negative_) out.insert(out.begin(), '-');
        return out;
    }
    std::vector<std::uint32_t> work(magnitude_);
    std::vector<std::uint32_t> chunks;  // nine digits each, lowest first
    while (!mw::IsZero(work)) {
        // The division leaves the quotient in work and returns the remainder, which is the next
        // nine digits from the low end.
        chunks.push_back(mw::DivSmallInPlace(work, kChunk));
        work.resize(mw::Significant(work));
    }
    std::string out = negative_ ? "-" : "";
    out += std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        std::string part = std::to_string(chunks[i]);
        // Every chunk below the top one needs its leading zeros: a chunk of 5 must print as
        // 000000005.
        out.append(9 - part.size(), '0');
        out += part;
    }
    return out;
}

std::optional<std::int64_t> BigInteger::ToInt64() const {
    if (magnitude_.size() > 2) return std::nullopt;
    std::uint64_t mag = 0;
    for (std::size_t i = magnitude_.size(); i-- > 0;) mag = (mag << 32) | magnitude_[i];
    if (negative_) {
        // The negative side reaches one further than the positive: magnitude 2^63 is accepted here
        // but refused below.
        if (mag > std::uint64_t(1) << 63) return std::nullopt;
        return std::int64_t(std::uint64_t(0) - mag);
    }
    if (mag >= std::uint64_t(1) << 63) return std::nullopt;
    return std::int64_t(mag);
}

BigInteger BigInteger::operator-() const {
    BigInteger r = *this;
    if (!r.IsZero()) r.negative_ = !r.negative_;
    return r;
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    if (a.negative_ == b.negative_) return BigInteger::FromMagnitude(AddMagnitudes(a.magnitude_, b.magnitude_), a.negative_);
    // With differing signs the smaller magnitude is taken from the larger, whose sign wins: 5 +
    // (-7) gives 2 with b's sign, so -2. Equal magnitudes leave zero, and Trim clears the sign.
    if (mw::Compare(a.magnitude_, b.magnitude_) >= 0)
        return BigInteger::FromMagnitude(SubMagnitudes(a.magnitude_, b.magnitude_), a.negative_);
    return BigInteger::FromMagnitude(SubMagnitudes(b.magnitude_, a.magnitude_), b.negative_);
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) { return a + (-b); }

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    if (a.IsZero() || b.IsZero()) return {};
    // A product never needs more limbs than both operands have together.
    std::vector<std::uint32_t> out(a.magnitude_.size() + b.magnitude_.size());
    mw::Mul(a.magnitude_, b.magnitude_, out);
    return BigInteger::FromMagnitude(std::move(out), a.negative_ != b.negative_);
}

BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    if (b.IsZero()) throw std::domain_error("BigInteger division by zero");
    if (mw::Compare(a.magnitude_, b.magnitude_) < 0) return {};
    std::vector<std::uint32_t> q(a.magnitude_.size()), r(b.magnitude_.size());
    mw::DivMod(a.magnitude_, b.magnitude_, q, r);
    // The quotient is divided as magnitudes, so it truncates toward zero: -7 / 2 gives 3, then the
    // sign, -3. The matching remainder is -1.
    return BigInteger::FromMagnitude(std::move(q), a.negative_ != b.negative_);
}

BigInteger operator%(const BigInteger& a, const BigInteger& b) {
    if (b.IsZero()) throw std::domain_error("BigInteger division by zero");
    if (mw::Compare(a.magnitude_, b.magnitude_) < 0) return a;
    std::vector<std::uint32_t> q(a.magnitude_.size()), r(b.magnitude_.size());
    mw::DivMod(a.magnitude_, b.magnitude_, q, r);
    return BigInteger::FromMagnitude(std::move(r), a.negative_);
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    int c = mw::Compare(a.magnitude_, b.magnitude_);
    // Among negatives the larger magnitude is the smaller number: for -7 and -5 the comparison
    // gives 1, flipped to -1.
    if (a.negative_) c = -c;
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace engine
