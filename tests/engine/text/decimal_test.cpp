/*
 * Pins down a decimal type whose value is a coefficient of at most 2^96 - 1 with up to 28
 * decimals. The tests follow a value from text or binary floating point, through arithmetic and
 * rounding, and back out to text or machine types. Most results are compared as text, because
 * equality ignores the scale: 1.50 equals 1.5, and only ToString tells them apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/text/Decimal.h"

using engine::Decimal;

namespace {
// Reports unparsable text as a test failure and carries on with a default Decimal, so one bad
// literal does not end the test.
Decimal D(const char* text) {
    auto v = Decimal::Parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}
}  // namespace

TEST(Decimal, TextKeepsTheScale) {
    for (const char* text : {"0", "1.50", "-0.25", "0.000", "1500.0", "79228162514264337593543950335",
                             "-7.9228162514264337593543950335", "0.0000000000000000000000000001"}) {
        EXPECT_EQ(D(text).ToString(), text);
    }
    // These inputs are accepted but print in another form: a plus sign, the sign of a zero and a
    // bare point are not kept, and a missing integer part prints as 0.
    EXPECT_EQ(D("+12").ToString(), "12");
    EXPECT_EQ(D("-0").ToString(), "0");
    EXPECT_EQ(D(".5").ToString(), "0.5");
    EXPECT_EQ(D("5.").ToString(), "5");
    EXPECT_EQ(Decimal(-42).ToString(), "-42");
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
}

TEST(Decimal, ParseRoundsExtraDigitsHalfToEvenAndRefusesTheRest) {
    // 29 decimals: one digit too many; the dropped 5 goes to the even neighbour.
    EXPECT_EQ(D("0.12345678901234567890123456785").ToString(), "0.1234567890123456789012345678");
    // Another tie, but the 28th decimal is the odd 7, so it goes up to 8. The line before has an
    // even 8 there and stays, which is why both give the same text.
    EXPECT_EQ(D("0.12345678901234567890123456775").ToString(), "0.1234567890123456789012345678");
    // The digits after the 5 put this above a tie, so it rounds up to 9 although 8 is even.
    // Parsing must look at the digits beyond the first one dropped.
    EXPECT_EQ(D("0.123456789012345678901234567850001").ToString(), "0.1234567890123456789012345679");
    // 30 significant digits: the coefficient must lose one.
    EXPECT_EQ(D("1.00000000000000000000000000005").ToString(), "1.0000000000000000000000000000");
    // The last entry is 2^96, one above the largest coefficient. It has no decimals to give up, so
    // it is refused, not rounded.
    for (const char* text : {"", "-", ".", "1.2.3", "1e5", " 1", "1 ", "abc", "1,000", "79228162514264337593543950336"})
        EXPECT_FALSE(Decimal::Parse(text).has_value()) << '"' << text << '"';
}

TEST(Decimal, ResultsKeepTheUsualScales) {
    struct Case {
        Decimal result;
        const char* text;
    };
    // A sum takes the larger scale of its operands and a product adds the scales, so 1.5 * 1000
    // keeps one decimal: 1500.0. An exact quotient gets only the decimals it needs, yet 1.00 / 1
    // keeps both of its zeros. A quotient that does not end is rounded to the digits that fit.
    const Case cases[] = {
        {D("1.5") + D("1.25"), "2.75"},
        {D("1.50") + Decimal(1), "2.50"},
        {D("1.0") - D("1.0"), "0.0"},
        {D("1.5") * Decimal(1000), "1500.0"},
        {Decimal(1500) / Decimal(1000), "1.5"},
        {Decimal(999999) / Decimal(1000), "999.999"},
        {D("1.00") / Decimal(1), "1.00"},
        {Decimal(1) / Decimal(4), "0.25"},
        {Decimal(1) / Decimal(3), "0.3333333333333333333333333333"},
        {Decimal(2) / Decimal(3), "0.6666666666666666666666666667"},
        {Decimal(10) / Decimal(3), "3.3333333333333333333333333333"},
        {Decimal(1) / D("0.001"), "1000"},
        {Decimal(-7) / Decimal(2), "-3.5"},
        // Around the widths where the arithmetic changes its working size: scales 9 and 10
        // apart, a sum and a product just below 2^96, divisors of 32 and 64 bits.
        {D("0.000000001") + Decimal(1), "1.000000001"},
        {D("0.0000000001") - Decimal(1), "-0.9999999999"},
        {D("79228162514264337593543950334") + Decimal(1), "79228162514264337593543950335"},
        {D("18446744073709551615") * D("4294967296"), "79228162514264337589248983040"},
        {D("1.5") / D("18446744073709551615"), "0.0000000000000000000813151629"},
        {Decimal(2) / D("3000000000"), "0.0000000006666666666666666667"},
        {Decimal(1) / Decimal(7), "0.1428571428571428571428571429"},
        {D("7922816251426433759354395033.5") / Decimal(1), "7922816251426433759354395033.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.ToString(), c.text);
}

TEST(Decimal, InexactResultsRoundHalfToEven) {
    // 1234567890123456789012345678.55 has 30 digits: the last goes, to the even neighbour.
    EXPECT_EQ((D("1234567890123456789012345678.5") + D("0.05")).ToString(), "1234567890123456789012345678.6");
    // The exact sum ends in .65, a tie between .6 and .7, and the even 6 stays. The case above
    // ends in .55 and rises to the same .6, so the pair tells half-to-even from both half-up and
    // half-down.
    EXPECT_EQ((D("1234567890123456789012345678.6") + D("0.05")).ToString(), "1234567890123456789012345678.6");
    // Rounding up carries past 2^96 - 1: one more digit goes.
    EXPECT_EQ((D("7922816251426433759354395033.5") + D("0.05")).ToString(), "7922816251426433759354395034");
    // Products beyond 28 decimals.
    EXPECT_EQ((D("0.00000000000001") * D("0.000000000000025")).ToString(), "0.0000000000000000000000000002");
    // The exact product is 3.5 * 10^-28, with 29 decimals. The tie between 3 and 4 goes to 4,
    // while 2.5 in the case above goes down to 2.
    EXPECT_EQ((D("0.00000000000001") * D("0.000000000000035")).ToString(), "0.0000000000000000000000000004");
}

// An integer part beyond 2^96 - 1 cannot be saved by dropping decimals, so the operation throws.
// Dividing by 0.5 doubles the value and overflows in the same way. Division by zero has its own
// exception type, which callers can tell apart.
TEST(Decimal, OverflowAndDivisionByZeroThrow) {
    EXPECT_THROW(Decimal::MaxValue() + Decimal(1), std::overflow_error);
    EXPECT_THROW(Decimal::MaxValue() * Decimal(2), std::overflow_error);
    EXPECT_THROW(Decimal::MaxValue() / D("0.5"), std::overflow_error);
    EXPECT_THROW(-Decimal::MaxValue() - Decimal(1), std::overflow_error);
    EXPECT_THROW(Decimal(1) / Decimal(), std::domain_error);
    EXPECT_EQ((Decimal::MaxValue() - Decimal(1)).ToString(), "79228162514264337593543950334");
}

TEST(Decimal, ComparesByValue) {
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("-0.00"), Decimal(0));
    EXPECT_LT(Decimal(-1), D("0.5"));
    // Coefficients can only be compared at a common scale: 0.1 becomes 10000000 against 10000001
    // at eight decimals.
    EXPECT_LT(D("0.1"), D("0.10000001"));
    EXPECT_GT(Decimal(1000), D("999.999"));
    EXPECT_LT(-Decimal::MaxValue(), Decimal::MaxValue());
}

// A float is taken to 7 significant digits and a double to 15, which removes binary noise:
// 16777216.0f becomes 16777220. Values too small for 28 decimals become 0, and a negative zero
// loses its sign.
TEST(Decimal, BinaryFloatingPointKeepsItsOwnPrecision) {
    struct Case {
        Decimal value;
        const char* text;
    };
    const Case cases[] = {
        {Decimal::FromFloat(1.005f), "1.005"},  // the float is 1.00499999523...
        {Decimal::FromFloat(0.1f), "0.1"},
        {Decimal::FromFloat(1234567.5f), "1234568"},  // a tie at the 8th digit goes to even
        {Decimal::FromFloat(1234568.5f), "1234568"},
        {Decimal::FromFloat(16777216.0f), "16777220"},
        {Decimal::FromFloat(-2.5f), "-2.5"},
        {Decimal::FromFloat(1e-30f), "0"},
        {Decimal::FromFloat(-0.0f), "0"},
        {Decimal::FromDouble(0.1), "0.1"},
        {Decimal::FromDouble(1.0 / 3.0), "0.333333333333333"},
        {Decimal::FromDouble(1e20), "100000000000000000000"},
        {Decimal::FromDouble(39856739038.910004), "39856739038.91"},  // times 1000 it rounds onto ...910
        {Decimal::FromDouble(-5811.3787114345), "-5811.3787114345"},
        {Decimal::FromFloat(0.125f), "0.125"},
        {Decimal::FromFloat(9999999.0f), "9999999"},
        {Decimal::FromFloat(12345678.0f), "12345680"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
    // NaN and infinity have no decimal value and throw the same exception as a number that is too
    // large.
    EXPECT_THROW(Decimal::FromFloat(std::numeric_limits<float>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(Decimal::FromFloat(std::numeric_limits<float>::infinity()), std::overflow_error);
    EXPECT_THROW(Decimal::FromDouble(1e29), std::overflow_error);
}

// Integer conversion drops the fraction before it checks the range, so 2147483647.9 still fits in
// 32 bits while 2147483648 throws.
TEST(Decimal, ConvertsOut) {
    EXPECT_EQ(D("1.01").ToFloat(), 1.01f);
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-2.9").ToInt32(), -2);
    EXPECT_EQ(D("2147483647.9").ToInt32(), 2147483647);
    EXPECT_THROW(D("2147483648").ToInt32(), std::overflow_error);
    EXPECT_EQ(D("-9223372036854775808").ToInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(D("9223372036854775808").ToInt64(), std::overflow_error);
}

TEST(Decimal, RoundsToDecimalPlaces) {
    using R = Decimal::Rounding;
    EXPECT_EQ(Decimal::Round(D("2.5"), 0, R::AwayFromZero).ToString(), "3");
    EXPECT_EQ(Decimal::Round(D("-2.5"), 0, R::AwayFromZero).ToString(), "-3");
    EXPECT_EQ(Decimal::Round(D("2.5"), 0, R::ToEven).ToString(), "2");
    EXPECT_EQ(Decimal::Round(D("3.5"), 0, R::ToEven).ToString(), "4");
    EXPECT_EQ(Decimal::Round(D("2.50001"), 0, R::ToEven).ToString(), "3");
    EXPECT_EQ(Decimal::Round(D("1.005"), 2, R::AwayFromZero).ToString(), "1.01");
    EXPECT_EQ(Decimal::Round(D("1.005"), 2, R::ToEven).ToString(), "1.00");
    EXPECT_EQ(Decimal::Round(D("-1.99"), 0, R::ToZero).ToString(), "-1");
    EXPECT_EQ(Decimal::Round(D("-0.4"), 0, R::AwayFromZero).ToString(), "0");
    EXPECT_EQ(Decimal::Round(D("1.5"), 3, R::AwayFromZero).ToString(), "1.5");
}
