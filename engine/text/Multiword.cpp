/*
 * Does arithmetic on unsigned numbers held as 32-bit limbs, lowest first, by widening each step to
 * 64 bits and passing the high half on as carry, borrow or remainder. The in-place functions
 * overwrite their first operand, while the full product and the quotient go to separate output
 * spans. DivMod trims its operands, hands one-limb divisors to the small division and otherwise
 * runs long division on shifted copies. No state is kept between calls.
 */
#include "engine/text/Multiword.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

namespace engine::multiword {

std::size_t Significant(std::span<const Limb> a) {
    std::size_t n = a.size();
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

bool IsZero(std::span<const Limb> a) { return Significant(a) == 0; }

int Compare(std::span<const Limb> a, std::span<const Limb> b) {
    // Limbs above the trimmed length are zero, so the longer trimmed number is larger; equal
    // lengths are decided by the highest differing limb.
    std::size_t na = Significant(a), nb = Significant(b);
    if (na != nb) return na < nb ? -1 : 1;
    for (std::size_t i = na; i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limb AddInPlace(std::span<Limb> a, std::span<const Limb> b) {
    assert(a.size() >= b.size());
    std::uint64_t carry = 0;
    std::size_t i = 0;
    for (; i < b.size(); ++i) {
        carry += std::uint64_t(a[i]) + b[i];
        a[i] = Limb(carry);
        carry >>= 32;
    }
    for (; carry && i < a.size(); ++i) {
        carry += a[i];
        a[i] = Limb(carry);
        carry >>= 32;
    }
    return Limb(carry);
}

Limb SubInPlace(std::span<Limb> a, std::span<const Limb> b) {
    assert(a.size() >= b.size());
    std::int64_t borrow = 0;
    std::size_t i = 0;
    for (; i < b.size(); ++i) {
        // The lowest possible d is 0 - (2^32 - 1) - 1 = -2^32, which fits in 64 bits. Narrowing
        // keeps it modulo 2^32 and its sign becomes the next borrow.
        std::int64_t d = std::int64_t(a[i]) - b[i] - borrow;
        borrow = d < 0;
        a[i] = Limb(d);
    }
    for (; borrow && i < a.size(); ++i) {
        std::int64_t d = std::int64_t(a[i]) - borrow;
        borrow = d < 0;
        a[i] = Limb(d);
    }
    return Limb(borrow);
}

Limb MulSmallInPlace(std::span<Limb> a, Limb m, Limb add) {
    std::uint64_t carry = add;
    for (Limb& x : a) {
        carry += std::uint64_t(x) * m;
        x = Limb(carry);
        carry >>= 32;
    }
    return Limb(carry);
}

Limb DivSmallInPlace(std::span<Limb> a, Limb d) {
    assert(d != 0);
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        // rem stays below d, so cur / d fits one limb; this needs the loop to run from the top
        // limb down.
        std::uint64_t cur = (rem << 32) | a[i];
        a[i] = Limb(cur / d);
        rem = cur % d;
    }
    return Limb(rem);
}

void Mul(std::span<const Limb> a, std::span<const Limb> b, std::span<Limb> out) {
    assert(out.size() >= a.size() + b.size());
    std::fill(out.begin(), out.end(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        if (a[i] == 0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // The largest sum is (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1, so it just fits.
            carry += std::uint64_t(a[i]) * b[j] + out[i + j];
            out[i + j] = Limb(carry);
            carry >>= 32;
        }
        for (std::size_t k = i + b.size(); carry && k < out.size(); ++k) {
            carry += out[k];
            out[k] = Limb(carry);
            carry >>= 32;
        }
    }
}

// Knuth, The Art of Computer Programming vol. 2, 4.3.1, algorithm D.
void DivMod(std::span<const Limb> a, std::span<const Limb> b, std::span<Limb> q, std::span<Limb> r) {
    const std::size_t n = Significant(b);
    assert(n > 0 && "division by zero");
    assert(q.size() >= a.size() && r.size() >= n);
    std::fill(q.begin(), q.end(), 0);
    std::fill(r.begin(), r.end(), 0);
    const std::size_t m = Significant(a);
    if (m < n) {
        std::copy(a.begin(), a.begin() + m, r.begin());
        return;
    }
    // The long division below reads v[n - 2], so a one-limb divisor has to take this path.
    if (n == 1) {
        std::copy(a.begin(), a.begin() + m, q.begin());
        r[0] = DivSmallInPlace(q.first(m), b[0]);
        return;
    }
    // Normalise so the divisor's top limb has its high bit set.
    const int shift = std::countl_zero(b[n - 1]);
    // u has one limb more than the trimmed a for the bits shifted out of its top. The tests of
    // shift below avoid a shift by 32, which is undefined for a 32-bit limb.
    std::vector<Limb> u(m + 1), v(n);
    for (std::size_t i = n; i-- > 0;)
        v[i] = (b[i] << shift) | (shift && i > 0 ? b[i - 1] >> (32 - shift) : 0);
    u[m] = shift ? a[m - 1] >> (32 - shift) : 0;
    for (std::size_t i = m; i-- > 0;) u[i] = (a[i] << shift) | (shift && i > 0 ? a[i - 1] >> (32 - shift) : 0);

    const std::uint64_t base = std::uint64_t(1) << 32;
    for (std::size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(u[j + n]) << 32) | u[j + n - 1];
        std::uint64_t qhat = top / v[n - 1];
        std::uint64_t rhat = top % v[n - 1];
        // Corrects the estimate with the divisor's second limb, which leaves it at most one too
        // large. Once rhat reaches 2^32 the test can no longer succeed and its shift would lose
        // bits, so the loop stops.
        while (qhat >= base || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= base) break;
        }
        // u[j..j+n] -= qhat * v
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t p = qhat * v[i] + carry;
            carry = p >> 32;
            std::int64_t t = std::int64_t(u[i + j]) - borrow - std::int64_t(p & 0xffffffffu);
            u[i + j] = Limb(t);
            borrow = t < 0;
        }
        std::int64_t t = std::int64_t(u[j + n]) - borrow - std::int64_t(carry);
        u[j + n] = Limb(t);
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            std::uint64_t c = 0;
            for (std::size_t i = 0; i < n; ++i) {
                c += std::uint64_t(u[i + j]) + v[i];
                u[i + j] = Limb(c);
                c >>= 32;
            }
            // The carry out of this limb cancels the earlier borrow and is dropped.
            u[j + n] = Limb(u[j + n] + c);
        }
        q[j] = Limb(qhat);
    }
    // What is left in u is the remainder times 2^shift, so it is shifted back. The quotient needs
    // no such step because both operands were scaled alike.
    for (std::size_t i = 0; i < n; ++i) r[i] = (u[i] >> shift) | (shift ? Limb(std::uint64_t(u[i + 1]) << (32 - shift)) : 0);
}

}  // namespace engine::multiword
