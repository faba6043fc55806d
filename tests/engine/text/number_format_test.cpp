/*
 * Tables of value, format and expected text for single-value and composite formatting. ExpectAll
 * runs the single-value tables through FormatValue, while the tests for rejected formats and for
 * composite strings loop on their own. The C++ type of each value matters as much as the format,
 * since it sets the digits kept and the width of hexadecimal output. Failures come back in the
 * result's error, not as exceptions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/text/NumberFormat.h"

using engine::Decimal;
using engine::FormatArg;
using engine::FormatComposite;
using engine::FormatValue;

namespace {

struct Case {
    FormatArg value;
    const char* format;
    const char* expected;
};

Decimal D(const char* text) { return *Decimal::Parse(text); }

// Uses non-fatal checks, so one wrong row does not hide the rows after it. The format and expected
// text are in the message because the rows have no names.
void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        engine::FormatResult r = FormatValue(c.value, c.format);
        EXPECT_TRUE(r.ok()) << "format \"" << c.format << "\": " << r.error;
        EXPECT_EQ(r.text, c.expected) << "format \"" << c.format << "\", expected \"" << c.expected << "\"";
    }
}

}  // namespace

// Two roundings happen in order: first to the type's own digits, then to the pattern's decimals,
// with halves going away from zero. Rounding the binary value directly would turn 1.005f into
// 1.00, since it lies just below the half.
TEST(NumberFormat, FloatsAreTakenToSevenDigitsThenRoundedHalfAwayFromZero) {
    ExpectAll({
        {1.005f, "##.##", "1.01"},  // 1.00499999523 -> 1.005000 -> 1.01
        {1.5f, "##.##", "1.5"},
        {2.0f, "##.##", "2"},
        {12.345f, "##.##", "12.35"},
        {999.9995f, "##.##", "1000"},
        {0.0f, "##.##", ""},
        {0.004f, "##.##", ""},
        {1.005f, "F2", "1.01"},
        {2.675, "F2", "2.68"},  // a double goes to 15 digits first: 2.67500000000000
        {1.0f / 3.0f, "", "0.3333333"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {0.1 + 0.2, "", "0.3"},
    });
}

// Digits fill the placeholders from the right, and surplus ones go in front of the first: 123456
// in 00-00 gives 1234-56. Each comma at the end of the integer part divides by 1000, so 1234567890
// with two of them is 1234.56789 and prints as 1,235. Sections are positive, negative and zero;
// the negative one replaces the minus sign, but an empty one falls back to the first with the sign
// kept. A value that rounds to zero uses the zero section and shows no minus.
TEST(NumberFormat, CustomPatterns) {
    ExpectAll({
        {0, "#,###", ""},
        {1234567, "#,###", "1,234,567"},
        {-1234, "#,###", "-1,234"},
        {999, "#,###", "999"},
        {0, "#,0", "0"},
        {1234567, "#,0", "1,234,567"},
        {1234.5, "#,0", "1,235"},
        {-0.4, "#,0", "0"},
        {5, "00", "05"},
        {123, "00", "123"},
        {-5, "00", "-05"},
        {1234, "00-00", "12-34"},
        {123456, "00-00", "1234-56"},
        {1234567890, "#,##0,,", "1,235"},
        {1234567, "#,##0.0,,", "1,234,567.0"},  // commas after the point neither group nor scale
        {1234567, "0,", "1235"},
        {0.256, "0.0%", "25.6%"},
        {12.5, ".00", "12.50"},
        {0.5, ".##", ".5"},
        {0.5, "0.00##", "0.50"},
        {0.12345, "0.00##", "0.1235"},
        {-0.001, "0.00", "0.00"},
        {-5, "#;(#)", "(5)"},
        {5, "#;(#)", "5"},
        {0, "#;(#);zero", "zero"},
        {-0.001, "0.0;(0.0);zero", "zero"},
        {-5, "#;;zero", "-5"},
        {5, "'#'0", "#5"},
        {5, "\"x\"0", "x5"},
        {5, "\\#0", "#5"},
        {1234, "#,##0 pts", "1,234 pts"},
        {D("1234567.891"), "#,##0.00", "1,234,567.89"},
        {engine::BigInteger::Pow10(30), "#,###", "1,000,000,000,000,000,000,000,000,000,000"},
    });
}

// Hexadecimal shows two's complement at the argument's width: -1 as int has 8 digits, and
// std::int16_t(-2) has 4. The letter's case carries over to the digits and the exponent mark. G
// turns to an exponent once the value needs more integer digits than the precision, or falls below
// 0.0001: 1234567.0f stays plain, 1e7f does not.
TEST(NumberFormat, StandardFormats) {
    ExpectAll({
        {D("1234.5"), "N0", "1,235"},
        {D("2.5"), "N0", "3"},
        {D("-2.5"), "N0", "-3"},
        {D("12.345"), "N3", "12.345"},
        {D("1.5"), "N3", "1.500"},
        {D("1234567.8915"), "N3", "1,234,567.892"},
        {D("0.0005"), "N3", "0.001"},
        {D("-0.0004"), "N3", "0.000"},
        {D("999.9996"), "N3", "1,000.000"},
        {1234.5678, "N", "1,234.57"},
        {42, "D5", "00042"},
        {-42, "D5", "-00042"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "x", "ffffffff"},
        {std::int64_t(-1), "X", "FFFFFFFFFFFFFFFF"},
        {std::int16_t(-2), "X", "FFFE"},
        {12345.678, "E", "1.234568E+004"},
        {0.00012, "e2", "1.20e-004"},
        {0.125, "P", "12.50 %"},
        {1e7f, "G", "1E+07"},
        {12345678.0f, "G", "1.234568E+07"},
        {1234567.0f, "G", "1234567"},
        {0.0001f, "G", "0.0001"},
        {0.00001f, "G", "1E-05"},
        {123.456, "G4", "123.5"},
        {123456.0, "g2", "1.2e+05"},
        {D("1500.0"), "G", "1500.0"},
        {-17, "G", "-17"},
        {0.1f, "R", "0.1"},
        {1e20, "R", "1E+20"},
    });
}

TEST(NumberFormat, NonNumbersIgnoreTheFormat) {
    ExpectAll({
        {true, "N2", "True"},
        {false, "", "False"},
        {"Click", "00", "Click"},
        {FormatArg(), "0", ""},
        {'x', "", "x"},
        {std::numeric_limits<double>::quiet_NaN(), "N2", "NaN"},
        {std::numeric_limits<float>::infinity(), "0", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
    });
}

// Some of these letters are valid for other types: D and X need an integer, and R is refused for
// one. The last two fail on syntax, an unclosed quote and a backslash with nothing after it.
TEST(NumberFormat, BadFormatsAreReported) {
    struct Bad {
        FormatArg value;
        const char* format;
    };
    const Bad cases[] = {{1.5, "D"}, {1.5f, "X"}, {5, "C"}, {5, "R"}, {5, "0E+0"}, {5, "'abc"}, {5, "0\\"}};
    for (const Bad& c : cases) {
        engine::FormatResult r = FormatValue(c.value, c.format);
        EXPECT_FALSE(r.ok()) << "format \"" << c.format << "\" gave \"" << r.text << "\"";
    }
}

TEST(NumberFormat, CompositeFormatting) {
    struct Composite {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // A positive alignment pads on the left and a negative one on the right. In {0}}} the first
    // brace closes the item and the remaining pair is one literal brace.
    const Composite cases[] = {
        {"Channel_{0}", {3}, "Channel_3"},
        {"Not Found Clip! Please check name : [ {0} ]", {"Click"}, "Not Found Clip! Please check name : [ Click ]"},
        {"{0:00}:{1:00}", {5, 7}, "05:07"},
        {"{0}d:{1:00}:{2:00}:{3:00}", {1, 1, 1, 1}, "1d:01:01:01"},
        {"{{literal}} {0}", {1}, "{literal} 1"},
        {"{0,5}|{0,-5}|", {"ab"}, "   ab|ab   |"},
        {"{0 , 3}", {7}, "  7"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{0:#,###}", {0}, ""},
        {"{0}}}", {5}, "5}"},
        {"plain", {}, "plain"},
    };
    for (const Composite& c : cases) {
        engine::FormatResult r = FormatComposite(c.format, c.args);
        EXPECT_TRUE(r.ok()) << c.format << ": " << r.error;
        EXPECT_EQ(r.text, c.expected) << c.format;
    }
    const std::pair<const char*, const char*> bad[] = {
        {"{0", "at position 0 of \"{0\": no closing '}'"},
        {"{}", "no index"},
        {"}", "unmatched '}' at position 0"},
        {"{1}", "index 1 has no argument (1 given)"},
        {"{a}", "no index"},
        {"{0:{x}", "'{' inside the format specifier"},
        {"{0,}", "no alignment width"},
        {"{0,9999999}", "alignment too large"},
        {"{9999999}", "index too large"},
        {"x{0:00", "at position 1 of \"x{0:00\": no closing '}'"},
    };
    for (const auto& [format, why] : bad) {
        // There is a single argument, so index 1 is the first out of range. The reason is matched
        // as a substring, which leaves the rest of the message free to change.
        engine::FormatResult r = FormatComposite(format, {5});
        EXPECT_FALSE(r.ok()) << '"' << format << "\" gave \"" << r.text << '"';
        EXPECT_NE(r.error.find(why), std::string::npos) << '"' << format << "\": " << r.error;
    }
}
