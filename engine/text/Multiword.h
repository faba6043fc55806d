#pragma once
// Unsigned multi-word arithmetic on little-endian 32-bit limbs, shared by BigInteger and
// Decimal. The functions work on spans the caller sizes; none of them allocates except
// DivMod, which needs normalised working copies.
#include <cstdint>
#include <span>

namespace engine::multiword {

using Limb = std::uint32_t;

// Number of limbs once the zero limbs at the top are dropped.
std::size_t Significant(std::span<const Limb> a);
bool IsZero(std::span<const Limb> a);
// -1, 0 or 1; spans of different sizes compare by value.
int Compare(std::span<const Limb> a, std::span<const Limb> b);

// a += b; a must be at least as long as b. Returns the carry out of a's top limb.
Limb AddInPlace(std::span<Limb> a, std::span<const Limb> b);
// a -= b; a must be at least as long as b. Returns the borrow out of a's top limb.
Limb SubInPlace(std::span<Limb> a, std::span<const Limb> b);
// a = a * m + add. Returns the limb carried out of the top.
Limb MulSmallInPlace(std::span<Limb> a, Limb m, Limb add = 0);
// a = a / d (d > 0). Returns the remainder.
Limb DivSmallInPlace(std::span<Limb> a, Limb d);
// out = a * b; out must hold a.size() + b.size() limbs and must not overlap a or b.
void Mul(std::span<const Limb> a, std::span<const Limb> b, std::span<Limb> out);
// q = a / b, r = a % b (b not zero). q must hold a.size() limbs, r b.size() limbs; neither may
// overlap a or b.
void DivMod(std::span<const Limb> a, std::span<const Limb> b, std::span<Limb> q, std::span<Limb> r);

}  // namespace engine::multiword
