/*
 * Checks the arbitrary-precision integer against decimal text, worked arithmetic results and a
 * randomised division check. Big turns literals into values, and results are compared as text or
 * with the type's own operators. Many tests therefore lean on parsing and printing, so when
 * several fail together, look at the round-trip test first.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "engine/text/BigInteger.h"

using engine::BigInteger;

namespace {
// A literal that does not parse records a failure without stopping the test; the caller goes on
// with a default-constructed value, so later mismatches may only be consequences.
BigInteger Big(const char* text) {
    auto v = BigInteger::Parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(BigInteger());
}
}  // namespace

TEST(BigInteger, TextRoundTripsBeyondSixtyFourBits) {
    for (const char* text : {"0", "7", "-7", "4294967296", "18446744073709551616", "-123456789012345678901234567890",
                             "1000000000000000000000000000000000000000"}) {
        EXPECT_EQ(Big(text).ToString(), text);
    }
    EXPECT_EQ(Big("+0042").ToString(), "42");
    EXPECT_EQ(Big("-0").ToString(), "0");
    // The magnitude of INT64_MIN is 2^63, one more than int64_t can hold, so negating the signed
    // value cannot produce it.
    EXPECT_EQ(BigInteger(std::int64_t(INT64_MIN)).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigInteger::FromUnsigned(UINT64_MAX).ToString(), "18446744073709551615");
}

TEST(BigInteger, ParseRejectsAnythingButDigits) {
    for (const char* text : {"", "-", "+", "1a", " 1", "1 ", "1.0", "--1"})
        EXPECT_FALSE(BigInteger::Parse(text).has_value()) << '"' << text << '"';
}

TEST(BigInteger, ArithmeticMatchesKnownResults) {
    EXPECT_EQ((Big("12345678901234567890") * Big("98765432109876543210")).ToString(),
              "1219326311370217952237463801111263526900");
    const BigInteger a = BigInteger::Pow10(40) + 12345, b = Big("987654321987654321");
    EXPECT_EQ((a / b).ToString(), "10124999989748437510253");
    EXPECT_EQ((a % b).ToString(), "142736787142759132");
    EXPECT_EQ((a / b) * b + a % b, a);
    EXPECT_EQ((BigInteger::Pow10(30) + 1 - BigInteger::Pow10(30)).ToString(), "1");
    EXPECT_EQ((BigInteger(5) - BigInteger::Pow10(20)).ToString(), "-99999999999999999995");
    EXPECT_EQ((BigInteger(-5) + 5).ToString(), "0");
    EXPECT_FALSE((BigInteger(-5) + 5).IsNegative());
}

// The remainder takes the dividend's sign: -7 / 2 is -3 and -7 % 2 is -1, since -3 * 2 - 1 = -7.
TEST(BigInteger, DivisionTruncatesTowardZero) {
    EXPECT_EQ(BigInteger(-7) / 2, BigInteger(-3));
    EXPECT_EQ(BigInteger(-7) % 2, BigInteger(-1));
    EXPECT_EQ(BigInteger(7) / -2, BigInteger(-3));
    EXPECT_EQ(BigInteger(7) % -2, BigInteger(1));
    EXPECT_THROW(BigInteger(1) / 0, std::domain_error);
}

TEST(BigInteger, OrdersAcrossSignsAndSizes) {
    EXPECT_LT(BigInteger(-1), BigInteger(0));
    EXPECT_LT(-BigInteger::Pow10(30), BigInteger(-1));
    EXPECT_LT(BigInteger(999), BigInteger(1000));
    EXPECT_GT(BigInteger::Pow10(30), BigInteger(INT64_MAX));
    EXPECT_EQ(BigInteger(1000), Big("1000"));
}

TEST(BigInteger, ToInt64OnlyWhenItFits) {
    EXPECT_EQ(BigInteger(INT64_MAX).ToInt64(), INT64_MAX);
    EXPECT_EQ(BigInteger(INT64_MIN).ToInt64(), INT64_MIN);
    EXPECT_FALSE((BigInteger(INT64_MAX) + 1).ToInt64().has_value());
    EXPECT_FALSE((BigInteger(INT64_MIN) - 1).ToInt64().has_value());
}

TEST(BigInteger, DivisionIdentityHoldsOnEdgeLimbs) {
    // Limbs near 0 and 2^32 drive the long division through its rare correction steps.
    std::mt19937 gen(7);
    const std::uint32_t edges[] = {0, 1, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
    // Builds a value from the top limb down as v * 2^32 + limb. Leading limbs may be 0, so the
    // result can be shorter than asked for, or zero.
    auto number = [&](int limbs) {
        BigInteger v;
        for (int i = 0; i < limbs; ++i)
            v = v * BigInteger::FromUnsigned(std::uint64_t(1) << 32) +
                BigInteger::FromUnsigned(gen() % 2 ? edges[gen() % 6] : std::uint32_t(gen()));
        return gen() % 4 == 0 ? -v : v;
    };
    for (int i = 0; i < 20000; ++i) {
        const BigInteger a = number(1 + int(gen() % 6)), b = number(1 + int(gen() % 4));
        if (b.IsZero()) continue;
        const BigInteger q = a / b, r = a % b;
        ASSERT_EQ(q * b + r, a) << a.ToString() << " / " << b.ToString();
        // The identity alone would accept a quotient one off with a remainder off by b. The bound
        // on |r| and the sign rule leave one valid pair.
        const BigInteger absR = r.IsNegative() ? -r : r, absB = b.IsNegative() ? -b : b;
        ASSERT_LT(absR, absB);
        ASSERT_TRUE(r.IsZero() || r.IsNegative() == a.IsNegative());
    }
}
