/*
 * Checks numbers held as a decimal mantissa and an index of thousands, so that 1.5 at index 3
 * stands for 1500000000. Results are compared mostly in that held form, because one value could be
 * held in several ways and only the normalised one is right. Inputs come from the constructors,
 * which normalise, or from setting both fields by hand, which does not, so a test can start from a
 * form the constructors would not leave. The closing test pairs up a set of sample values and
 * compares the operators with a slow reference built from plain decimal steps, down to the
 * trailing zeros.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/NumberFormat.h"
#include "text/BigNumber.h"

using engine::Decimal;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid decimal.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// Checks the held form, not only the value: normalisation is part of the contract.
void ExpectHeld(const BigNumber& n, const char* num, int suffixIdx) {
    // Decimals compare by value, so 500.0 passes for 500 here; trailing zeros are checked through
    // the text forms instead.
    EXPECT_EQ(n.num, D(num)) << "num is " << n.num.ToString();
    EXPECT_EQ(n.suffixIdx, suffixIdx) << "for num " << n.num.ToString();
}

// Sets the fields directly and does not normalise: 0.5 at index 3 stays so until MakeSuffix or an
// operation runs on it.
BigNumber Held(const char* num, int suffixIdx) {
    BigNumber n;
    n.num = D(num);
    n.suffixIdx = suffixIdx;
    return n;
}

}  // namespace

TEST(BigNumber, SuffixTableRunsFromAToDz) {
    EXPECT_EQ(BigNumber::suffix[0], "a");
    EXPECT_EQ(BigNumber::suffix[25], "z");
    EXPECT_EQ(BigNumber::suffix[26], "aa");
    EXPECT_EQ(BigNumber::suffix[51], "az");
    EXPECT_EQ(BigNumber::suffix[52], "ba");
    // One-letter entries fill 0 to 25 and the four groups aa to dz fill 26 to 129, 26 + 4 * 26 =
    // 130 in all.
    EXPECT_EQ(BigNumber::suffix[129], "dz");
    // The held index is one more than the table position, as 0 means no suffix: index 1 is "a" and
    // index 130 is suffix[129]. Outside 1 to 130 the text is empty.
    EXPECT_EQ(Held("1", 130).GetSuffixText(), "dz");
    EXPECT_EQ(Held("1", 131).GetSuffixText(), "");
    EXPECT_EQ(Held("1", 0).GetSuffixText(), "");
}

TEST(BigNumber, ConstructionNormalises) {
    ExpectHeld(BigNumber(1000), "1", 1);
    ExpectHeld(BigNumber(999999), "999.999", 1);
    ExpectHeld(BigNumber(0.5), "0.5", 0);
    ExpectHeld(BigNumber(0.5f), "0.5", 0);
    ExpectHeld(BigNumber(std::int64_t(1234567890123)), "1.234567890123", 4);
    // A negative value is not scaled up to a suffix, whatever its size.
    ExpectHeld(BigNumber(D("-123456789")), "-123456789", 0);
    ExpectHeld(BigNumber(), "0", 0);

    // MakeSuffix also works downwards. 0.5 at index 3 takes one step to 500 at 2, -5 at index 3
    // goes all the way to index 0 as -5 * 1000^3, and zero drops its index.
    BigNumber n = Held("0.5", 3);
    n.MakeSuffix();
    ExpectHeld(n, "500", 2);
    n = Held("-5", 3);
    n.MakeSuffix();
    ExpectHeld(n, "-5000000000", 0);
    n = Held("0", 4);
    n.MakeSuffix();
    ExpectHeld(n, "0", 0);
}

TEST(BigNumber, NormalisingKeepsTheMantissasWrittenDigits) {
    struct Case {
        BigNumber n;
        const char* saved;  // ToStringForSave shows the mantissa's scale
    };
    // The subtraction case aligns to the lower index: 1.5 - 2 * 1000 = -1998.5 at index 2, then
    // two steps of a thousand down to index 0, keeping the one decimal.
    const Case cases[] = {
        {BigNumber(D("1500")), "1.5a"},
        {BigNumber(D("1000.0000000000000000000000001")), "1.0000000000000000000000000001a"},
        {BigNumber(D("1234.56789012345678901234567")), "1.23456789012345678901234567a"},
        {Held("0.001", 3), "0.001c"},  // held as set: MakeSuffix not yet run
        {Held("1.5", 2) - Held("2", 3), "-1998500000.0"},
        {Held("1.000000001", 1) + BigNumber(5), "1.005000001a"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.n.ToStringForSave(), c.saved);
    BigNumber n = Held("0.001", 3);
    n.MakeSuffix();
    // 0.001 times 1000 is 1.000, not 1: the three decimals survive the step from c to b.
    EXPECT_EQ(n.ToStringForSave(), "1.000b");
}

TEST(BigNumber, ParsesWhatToStringForSaveWrites) {
    ExpectHeld(BigNumber(std::string_view("1.5a")), "1.5", 1);
    // "ab" is suffix[27], hence index 28.
    ExpectHeld(BigNumber(std::string_view("12ab")), "12", 28);
    ExpectHeld(BigNumber(std::string_view("250")), "250", 0);
    ExpectHeld(BigNumber(std::string_view("1500a")), "1.5", 2);
    ExpectHeld(BigNumber(std::string_view("-42")), "-42", 0);
    // The round trip covers a suffixed value, the last index in the table and a negative, which is
    // saved without a suffix.
    for (const BigNumber& n : {BigNumber(std::string_view("12.345b")), Held("7.5", 130), BigNumber(-12)}) {
        BigNumber back(n.ToStringForSave());
        EXPECT_EQ(back, n) << n.ToStringForSave();
    }
    EXPECT_EQ(Held("1.5", 1).ToStringForSave(), "1.5a");
    EXPECT_EQ((BigNumber(std::string_view("1.5a")) * 1000).ToStringForSave(), "1.5b");

    // Bad input does not throw: it gives zero and logs an error, and the count at the end covers
    // the three inputs below.
    engine::LogCapture log;
    ExpectHeld(BigNumber(std::string_view("abc")), "0", 0);
    ExpectHeld(BigNumber(std::string_view("")), "0", 0);
    // A negative mantissa whose suffix takes it below the decimal range: zero, not a throw.
    ExpectHeld(BigNumber(std::string_view("-79dz")), "0", 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 3);
}

TEST(BigNumber, LongStringKeepsTheFirstThreeDigits) {
    // The length picks the index and digits past the third are cut, not rounded: 1999999 has seven
    // digits, so index 2 and 1.99.
    ExpectHeld(BigNumber::LongStringToBigNumber("999"), "999", 0);
    ExpectHeld(BigNumber::LongStringToBigNumber("1234"), "1.23", 1);
    ExpectHeld(BigNumber::LongStringToBigNumber("12345"), "12.3", 1);
    ExpectHeld(BigNumber::LongStringToBigNumber("123456"), "123", 1);
    ExpectHeld(BigNumber::LongStringToBigNumber("1234567"), "1.23", 2);
    ExpectHeld(BigNumber::LongStringToBigNumber("1999999"), "1.99", 2);
    // 393 digits are 131 groups of three, which is index 130, the last with a suffix. One digit
    // more would need index 131 and is refused.
    ExpectHeld(BigNumber::LongStringToBigNumber(std::string(393, '9')), "999", 130);
    engine::LogCapture log;
    ExpectHeld(BigNumber::LongStringToBigNumber(std::string(394, '9')), "0", 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(BigNumber, AddsAndSubtractsAcrossIndices) {
    const BigNumber oneA = Held("1", 1), oneB = Held("1", 2);
    ExpectHeld(oneA + 1, "1.001", 1);
    ExpectHeld(1 + oneA, "1.001", 1);
    ExpectHeld(oneB + 1, "1.000001", 2);
    ExpectHeld(Held("1", 7) + 1, "1.000000000000000000001", 7);
    ExpectHeld(Held("1", 8) + 1, "1", 8);  // indices more than 7 apart: the smaller vanishes
    ExpectHeld(Held("1", 9) + 1, "1", 9);
    ExpectHeld(BigNumber(1) + Held("5", 9), "5", 9);
    ExpectHeld(Held("999.5", 1) + Held("0.5", 1), "1", 2);
    // 1 - 2 = -1 at index 1, and a negative has to come down to index 0, giving -1000.
    ExpectHeld(oneA - Held("2", 1), "-1000", 0);
    ExpectHeld(oneB - 1, "999.999", 1);
    ExpectHeld(Held("5", 9) - 1, "5", 9);
    // The gap of 8 drops the 1, leaving -5 at index 8, which becomes -5 * 1000^8 at index 0.
    ExpectHeld(BigNumber(1) - Held("5", 8), "-5000000000000000000000000", 0);
    // The negation of a value with a large index does not fit the decimal mantissa.
    EXPECT_THROW(BigNumber(1) - Held("5", 26), std::overflow_error);
}

TEST(BigNumber, MultipliesAndDivides) {
    const BigNumber oneAndHalfA = Held("1.5", 1);
    ExpectHeld(oneAndHalfA * 2, "3.0", 1);
    ExpectHeld(2 * oneAndHalfA, "3", 1);
    ExpectHeld(BigNumber(500) * 3, "1.5", 1);
    ExpectHeld(Held("1", 1) * 0.5f, "500", 0);
    ExpectHeld(0.5f * Held("1", 1), "500", 0);
    ExpectHeld(Held("1", 1) * D("1.5"), "1.5", 1);
    ExpectHeld(Held("1.5", 1) * Held("2", 2), "3.0", 3);
    ExpectHeld(Held("500", 1) * Held("4", 1), "2", 3);
    ExpectHeld(BigNumber(-5) * Held("2", 1), "-10000", 0);
    ExpectHeld(Held("1", 1) * BigNumber(0), "0", 0);
    ExpectHeld(Held("3", 1) / 2.0f, "1.5", 1);
    ExpectHeld(Held("1", 2) / 4.0f, "250", 1);
    ExpectHeld(Held("1", 1) / Held("2", 1), "0.5", 0);
    ExpectHeld(Held("1", 3) / Held("2", 1), "500", 1);
    // The indices subtract to -2, but an index stops at 0, so the mantissa takes the rest: 0.5 /
    // 1000^2.
    ExpectHeld(Held("1", 1) / Held("2", 3), "0.0000005", 0);
    // Dividing by a zero BigNumber gives zero, while dividing by a zero float throws, as the last
    // line of this test shows.
    ExpectHeld(BigNumber(5) / BigNumber(0), "0", 0);
    ExpectHeld(BigNumber(6) / BigNumber(-2), "-3", 0);
    EXPECT_THROW(BigNumber(5) / 0.0f, std::domain_error);
}

TEST(BigNumber, Compares) {
    EXPECT_TRUE(Held("1.5", 1) == Held("1.50", 1));
    EXPECT_FALSE(Held("1.5", 1) != Held("1.50", 1));
    EXPECT_TRUE(Held("1", 1) > 999);
    EXPECT_TRUE(Held("1", 2) > Held("999.999", 1));
    EXPECT_TRUE(BigNumber(-5) < Held("1", 1));
    EXPECT_TRUE(BigNumber(-5) < BigNumber(-4));
    EXPECT_TRUE(BigNumber(3) <= BigNumber(3));
    EXPECT_TRUE(BigNumber(3) >= BigNumber(3));
    EXPECT_FALSE(BigNumber(3) > BigNumber(3));
    EXPECT_EQ(Held("2", 1).CompareTo(Held("1", 1)), 1);
    // 1000 normalises to 1 at index 1 on construction, so the two are equal.
    EXPECT_EQ(Held("1", 1).CompareTo(BigNumber(1000)), 0);
    EXPECT_EQ(BigNumber(999).CompareTo(Held("1", 1)), -1);
}

TEST(BigNumber, ConvertsOutWithoutChangingItself) {
    const BigNumber n = Held("1.5", 3);
    EXPECT_EQ(Decimal(n), D("1500000000"));
    ExpectHeld(n, "1.5", 3);
    EXPECT_EQ(float(n), 1.5e9f);
    EXPECT_EQ(int(n), 1500000000);
    // The conversion to int drops the fraction towards zero.
    EXPECT_EQ(int(BigNumber(-2.5)), -2);
    EXPECT_FLOAT_EQ(float(Held("1", 10)), 1e30f);
    // 3 at index 3 is 3000000000, above the largest 32-bit int, 2147483647.
    EXPECT_THROW((void)int(Held("3", 3)), std::overflow_error);
}

TEST(BigNumber, TextForms) {
    EXPECT_EQ(BigNumber(1500).ToString(), "1.5a");
    EXPECT_EQ(Held("12.345", 2).ToString(), "12.3b");
    EXPECT_EQ(BigNumber(999).ToString(), "999");
    EXPECT_EQ(BigNumber(-1234567).ToString(), "-1,234,567");
    EXPECT_EQ(BigNumber(D("0.5")).ToString(), "1");  // N0 rounds halves away from zero

    const BigNumber n = Held("12.345", 2);
    EXPECT_EQ(n.ToString(0), "12b");
    EXPECT_EQ(n.ToString(1), "12.3b");
    // 12.345 gives 12.34 here, not the 12.35 that rounding halves away from zero would give.
    EXPECT_EQ(n.ToString(2), "12.34b");
    EXPECT_EQ(n.ToString(3), "12.345b");
    EXPECT_EQ(BigNumber(999).ToString(2), "999");

    struct Pretty {
        int value;
        const char* text;
    };
    // Three digits in all, with the decimals left out when they are all zero: 1004 is 1.00 and
    // shows as 1a, 12045 is 12.0 and shows as 12a, but 1500 keeps its zero as 1.50a.
    const Pretty pretty[] = {{1000, "1a"},     {1004, "1a"},       {1050, "1.05a"}, {1500, "1.50a"},
                             {12000, "12a"},   {12045, "12a"},     {12345, "12.3a"}, {123456, "123a"},
                             {999, "999"},     {2500000, "2.50b"}};
    for (const Pretty& p : pretty) EXPECT_EQ(BigNumber(p.value).ToPrettyString(), p.text) << p.value;
}

namespace {

// The normal form reached through the decimal arithmetic alone, one step at a time: the
// reference the integer fast paths of the operations must match digit for digit (scale too).
BigNumber ByDecimalSteps(Decimal num, int index) {
    for (;;) {
        if (num >= Decimal(1000)) {
            num = num / 1000;
            ++index;
        } else if (index > 0 && num < Decimal(0)) {
            num = num * 1000;
            --index;
        } else {
            break;
        }
    }
    // Zero also ends at index 0 here. A value below 1 stays below 1000 after a step, so the first
    // loop need not run again, and negatives have already reached index 0.
    while (index > 0 && num < Decimal(1)) {
        num = num * 1000;
        --index;
    }
    // The fields are set directly, so that the normalising under test has no part in the
    // reference.
    BigNumber r;
    r.num = num;
    r.suffixIdx = index;
    return r;
}

Decimal Thousands(Decimal v, int count) {
    for (int i = 0; i < count; ++i) v = v * 1000;
    return v;
}

// Normalised values of every kind the operations meet: whole and fractional mantissas of up to
// 28 decimals, zero, negatives (index 0), indices 0 to 12.
std::vector<BigNumber> Samples() {
    std::vector<BigNumber> out;
    const char* mantissas[] = {"0", "1", "1.5", "999", "999.999", "417.022", "0.001", "12.3450", "1.0000000000000000000000000001",
                               "999.9995", "999.9996", "1.9995", "0.5", "5.55", "123.4565", "7", "-3", "-999.5", "-12345678901234567890"};
    for (const char* m : mantissas)
        for (int index : {0, 1, 2, 5, 9, 12}) {
            // Some negatives cannot be held at index 0 and are left out: -3 at index 9 is -3 *
            // 10^27 and fits, at index 12 it overflows.
            BigNumber n = Held(m, index);
            try {
                n.MakeSuffix();
                out.push_back(n);
            } catch (const std::overflow_error&) {  // a negative beyond the decimal's range
            }
        }
    return out;
}

// Unlike the comparison by value in ExpectHeld, this text tells 3.0 from 3.
std::string HeldText(const BigNumber& n) { return n.num.ToString() + " @" + std::to_string(n.suffixIdx); }

// The operation gives the reference's held form, or fails as the reference does.
template <class Op, class Reference>
void ExpectAsDecimalSteps(Op op, Reference reference, const std::string& what) {
    // Stays empty when the reference overflows, and then the operation must overflow too. Both
    // come in as callables so that their exceptions arise inside these checks.
    std::optional<std::string> expected;
    try {
        expected = HeldText(reference());
    } catch (const std::overflow_error&) {
    }
    if (expected) EXPECT_EQ(HeldText(op()), *expected) << what;
    else EXPECT_THROW(op(), std::overflow_error) << what;
}

}  // namespace

TEST(BigNumber, FastPathsGiveWhatTheDecimalStepsGive) {
    const std::vector<BigNumber> samples = Samples();
    for (const BigNumber& a : samples) {
        EXPECT_EQ(HeldText(a), HeldText(ByDecimalSteps(a.num, a.suffixIdx))) << "normalising";
        const std::string s = engine::FormatValue(a.num, a.suffixIdx == 0 ? "N0" : "N3").text;
        // With a suffix, the text is rounded to three decimals and then loses its last two
        // characters: 12.345 at index 2 becomes 12.3b.
        EXPECT_EQ(a.ToString(), a.suffixIdx == 0 ? s : s.substr(0, s.size() - 2) + a.GetSuffixText()) << HeldText(a);
        for (const BigNumber& b : samples) {
            const std::string both = HeldText(a) + ", " + HeldText(b);
            const int index = std::min(a.suffixIdx, b.suffixIdx);
            // Across a wider gap the sum drops the smaller operand, which the reference does not
            // do, so those pairs are not compared.
            if (std::abs(a.suffixIdx - b.suffixIdx) <= 7)
                ExpectAsDecimalSteps([&] { return a + b; },
                                     [&] { return ByDecimalSteps(Thousands(a.num, a.suffixIdx - index) + Thousands(b.num, b.suffixIdx - index), index); },
                                     "sum of " + both);
            ExpectAsDecimalSteps([&] { return a * b; }, [&] { return ByDecimalSteps(a.num * b.num, a.suffixIdx + b.suffixIdx); }, "product of " + both);
        }
        // Zero must bring any index down to 0, and -2 turns positive samples negative, so large
        // ones must overflow just as the reference does.
        for (const float f : {1.5f, 0.001f, 7.0f, 0.0f, -2.0f})
            ExpectAsDecimalSteps([&] { return a * f; }, [&] { return ByDecimalSteps(a.num * Decimal::FromFloat(f), a.suffixIdx); },
                                 HeldText(a) + " x " + std::to_string(f));
        ExpectAsDecimalSteps([&] { return a * 7; }, [&] { return ByDecimalSteps(a.num * Decimal(7), a.suffixIdx); }, HeldText(a) + " x 7");
    }
}
