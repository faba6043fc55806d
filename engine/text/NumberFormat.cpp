/*
 * Renders one argument by a standard letter format or a custom digit pattern, and fills composite
 * strings with such arguments. Numbers are mostly reduced to a sign, decimal digits and a power of
 * ten, so that rounding, scaling and layout work on a digit string; hexadecimal text and the plain
 * Decimal form take the value directly. FormatComposite parses each braced item and calls
 * FormatValue, which settles texts, booleans, absent values and non-finite numbers before choosing
 * between FormatStandard and FormatCustom. Bad formats come back as an error text, and a composite
 * stops at the first one.
 */
#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <vector>

#include "engine/text/BinaryDigits.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// A number as the formatter sees it: value = 0.digits * 10^exponent.
struct Number {
    // May stay set on a zero, as for -0.0 or a value rounded to nothing; the code that writes the
    // sign also checks IsZero().
    bool negative = false;
    std::string digits;  // significant digits without leading zeros; empty for zero
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Integer covers the signed, unsigned and BigInteger alternatives, which share the same digit
// path.
enum class Kind { Integer, Float, Double, Decimal };

// Restores the form the other helpers rely on: no zeros at either end, and an empty string with
// exponent 0 for zero. Dropping a leading zero moves the point, so the exponent falls with it:
// "005" with exponent 3 becomes "5" with exponent 1. Trailing zeros carry no value after the point
// and leave the exponent alone.
void Normalize(Number& n) {
    std::size_t lead = n.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        n.digits.clear();
        n.exponent = 0;
        return;
    }
    n.digits.erase(0, lead);
    n.exponent -= int(lead);
    while (n.digits.back() == '0') n.digits.pop_back();
}

Number FromIntegerText(std::string text) {
    Number n;
    if (!text.empty() && text[0] == '-') {
        n.negative = true;
        text.erase(0, 1);
    }
    // The point stands after the last digit, so the exponent is the text's length: "1500" gives
    // exponent 4 and, once normalised, the digits "15". This has to be taken after the sign is
    // removed.
    n.exponent = int(text.size());
    n.digits = std::move(text);
    Normalize(n);
    return n;
}

Number FromBinaryDigits(bool negative, BinaryDigits d) {
    Number n;
    n.negative = negative;
    n.digits = std::move(d.digits);
    n.exponent = d.exponent + 1;
    Normalize(n);
    return n;
}

// A finite binary value rounded (half to even, on its exact value) to `precision` digits.
Number FromBinary(double value, int precision) {
    // Zero has no significant digits to ask for, so it is answered here; only its sign bit is
    // carried over.
    if (value == 0) return Number{.negative = std::signbit(value)};
    return FromBinaryDigits(std::signbit(value), RoundedDigits(value, precision));
}

// The shortest digits that read back as the same value.
Number FromBinaryShortest(double value, bool single) {
    if (value == 0) return Number{.negative = std::signbit(value)};
    return FromBinaryDigits(std::signbit(value), ShortestDigits(value, single));
}

Number FromDecimal(const Decimal& d) {
    Number n;
    n.negative = d.IsNegative();
    n.digits = d.CoefficientDigits();
    // A coefficient 150 with scale 2 gives exponent 3 - 2 = 1 and digits "15", that is 0.15 * 10^1
    // = 1.5. The scale's trailing zeros are lost here, which is why the plain general format does
    // not use this path for a Decimal.
    n.exponent = int(n.digits.size()) - d.Scale();
    Normalize(n);
    return n;
}

// Keeps the first `count` digits, rounding half away from zero on the digit string.
void RoundDigits(Number& n, int count) {
    // A negative count means that even the first digit lies below the first dropped place, so the
    // result is zero. A count of 0 goes on, since the first digit can still round up: 0.6 to no
    // decimals has digits "6", exponent 0 and count 0, and becomes "1" with exponent 1.
    if (count < 0 || n.IsZero()) {
        n.digits.clear();
        n.exponent = 0;
        return;
    }
    if (count >= int(n.digits.size())) return;
    bool up = n.digits[std::size_t(count)] >= '5';
    n.digits.resize(std::size_t(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && n.digits[std::size_t(i)] == '9') n.digits[std::size_t(i--)] = '0';
        // The carry ran through every kept digit, as in 9.99 to one decimal: "99" turns into "00",
        // then "100" with the exponent raised from 1 to 2, which reads as 10.
        if (i < 0) {
            n.digits.insert(0, 1, '1');
            ++n.exponent;
        } else {
            ++n.digits[std::size_t(i)];
        }
    }
    Normalize(n);
}

// Returns nothing for a value below one, and callers add a "0" where they want one. Zeros that
// Normalize cut off come back here: "15" with exponent 4 gives "1500".
std::string IntegerDigits(const Number& n) {
    if (n.exponent <= 0) return {};
    std::string out = n.digits.substr(0, std::size_t(n.exponent));
    if (int(out.size()) < n.exponent) out.append(std::size_t(n.exponent) - out.size(), '0');
    return out;
}

std::string FractionDigits(const Number& n, int count) {
    std::string out;
    for (int j = 0; j < count; ++j) {
        // A negative index stands for a zero between the point and the first significant digit.
        // For 0.05 the digits are "5" and the exponent is -1, so the first place gives '0' and the
        // second '5'. Places past the last digit are '0' too. Nothing is rounded, so callers round
        // first.
        int idx = n.exponent + j;
        out += idx >= 0 && idx < int(n.digits.size()) ? n.digits[std::size_t(idx)] : '0';
    }
    return out;
}

std::string Group(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        // Groups are counted from the right: a comma follows a digit when the number of digits
        // still to come is a non-zero multiple of three, so "1234567" gives "1,234,567".
        std::size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Borrows the argument's value, which must outlive it. kind has to match the alternative held,
// because FormatStandard picks its std::get by it.
struct Source {
    Kind kind;
    const FormatArg::Value* value;
};

// The value's digits, with `precision` significant digits for binary floating point.
Number Digits(const Source& s, int floatPrecision, int doublePrecision) {
    // The two precisions matter for float and double alone; the other numeric kinds deliver all
    // their digits. The last branch serves the non-numeric alternatives, which FormatValue has
    // answered before it gets here.
    return std::visit(
        [&](const auto& v) -> Number {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, FormatArg::Signed>) return FromIntegerText(std::to_string(v.value));
            else if constexpr (std::is_same_v<T, FormatArg::Unsigned>) return FromIntegerText(std::to_string(v.value));
            else if constexpr (std::is_same_v<T, BigInteger>) return FromIntegerText(v.ToString());
            else if constexpr (std::is_same_v<T, float>) return FromBinary(double(v), floatPrecision);
            else if constexpr (std::is_same_v<T, double>) return FromBinary(v, doublePrecision);
            else if constexpr (std::is_same_v<T, Decimal>) return FromDecimal(v);
            else return Number{};
        },
        *s.value);
}

// At 7 and 15 digits a float or double shows its usual decimal text and not its binary error: a
// double 0.1 yields the digit "1" with exponent 0.
Number DefaultDigits(const Source& s) { return Digits(s, 7, 15); }

std::string Signed(const Number& n, std::string body) {
    // Called after rounding, so a negative value that rounds to zero loses its sign: -0.001 with
    // "F2" is "0.00".
    if (n.negative && !n.IsZero()) body.insert(0, 1, '-');
    return body;
}

// ---- standard formats ----

FormatResult Fail(std::string error) { return FormatResult{{}, std::move(error)}; }
// An empty error marks success; FormatComposite tests for just that.
FormatResult Ok(std::string text) { return FormatResult{std::move(text), {}}; }

// The exponent written is one less than the Number's, since one digit moves in front of the point:
// 1500 is "15" with exponent 4 and becomes 1.5 with +3. The sign is left to the caller. With
// padMantissa off, the mantissa shows just the digits present, and no point if there is one digit.
std::string Scientific(const Number& n, int mantissaDecimals, bool padMantissa, char e, int minExpDigits) {
    std::string body(1, n.IsZero() ? '0' : n.digits[0]);
    std::string rest = n.IsZero() ? std::string() : n.digits.substr(1);
    if (padMantissa && int(rest.size()) < mantissaDecimals) rest.append(std::size_t(mantissaDecimals) - rest.size(), '0');
    if (!rest.empty()) {
        body += '.';
        body += rest;
    }
    int exp = n.IsZero() ? 0 : n.exponent - 1;
    std::string expDigits = std::to_string(std::abs(exp));
    if (int(expDigits.size()) < minExpDigits) expDigits.insert(0, std::size_t(minExpDigits) - expDigits.size(), '0');
    body += e;
    body += exp < 0 ? '-' : '+';
    body += expDigits;
    return body;
}

// General form: fixed notation while the exponent lies in [-5, precision), else scientific.
std::string General(const Number& n, int precision, char e) {
    if (n.IsZero()) return "0";
    // x is the exponent of the first digit as scientific notation would write it. 0.0001 has x =
    // -4 and stays fixed, while 0.00001 has x = -5 and becomes "1E-05".
    int x = n.exponent - 1;
    if (x > -5 && x < precision) {
        std::string body = IntegerDigits(n);
        if (body.empty()) body.push_back('0');
        // Digits left over after the integer part; zero or negative when the value is whole, and
        // then no point is written.
        int fracCount = int(n.digits.size()) - n.exponent;
        if (fracCount > 0) {
            body += '.';
            body += FractionDigits(n, fracCount);
        }
        return Signed(n, body);
    }
    return Signed(n, Scientific(n, 0, false, e, 2));
}

std::string Hex(std::uint64_t v, int minDigits, bool upper) {
    std::string out = upper ? fmt::format("{:X}", v) : fmt::format("{:x}", v);
    if (int(out.size()) < minDigits) out.insert(0, std::size_t(minDigits) - out.size(), '0');
    return out;
}

std::string HexOfBig(const BigInteger& v, int minDigits, bool upper) {
    std::string out;
    const auto& mag = v.Magnitude();
    // The top limb is written without padding, and each lower one with all eight digits so that
    // its inner zeros survive: limbs 1 and 2, low first, give "200000001".
    for (std::size_t i = mag.size(); i-- > 0;)
        out += i + 1 == mag.size() ? (upper ? fmt::format("{:X}", mag[i]) : fmt::format("{:x}", mag[i]))
                                   : (upper ? fmt::format("{:08X}", mag[i]) : fmt::format("{:08x}", mag[i]));
    if (out.empty()) out.push_back('0');
    if (int(out.size()) < minDigits) out.insert(0, std::size_t(minDigits) - out.size(), '0');
    return out;
}

FormatResult FormatStandard(const Source& s, char letter, int precision) {
    // The upper-case letter selects the format; the case as given decides the case of hexadecimal
    // digits and of the exponent mark.
    const char f = char(std::toupper(static_cast<unsigned char>(letter)));
    const bool upper = letter == f;
    switch (f) {
        case 'D': {
            if (s.kind != Kind::Integer) return Fail(fmt::format("format '{}' needs a whole number", letter));
            Number n = DefaultDigits(s);
            std::string digits = IntegerDigits(n);
            if (digits.empty()) digits.push_back('0');
            // A precision of -1, meaning none was given, never exceeds the length and so adds no
            // zeros. The sign comes afterwards and does not count: -5 with "D3" is "-005".
            if (int(digits.size()) < precision) digits.insert(0, std::size_t(precision) - digits.size(), '0');
            return Ok(Signed(n, digits));
        }
        case 'X': {
            if (s.kind != Kind::Integer) return Fail(fmt::format("format '{}' needs a whole number", letter));
            int minDigits = std::max(precision, 0);
            if (auto* v = std::get_if<FormatArg::Signed>(s.value)) {
                std::uint64_t bits = std::uint64_t(v->value);
                // The value was widened to 64 bits with its sign, so the extra high bits are cut:
                // -1 from an 8-bit type gives FF. A 64-bit value skips the mask because a shift by
                // 64 is undefined.
                if (v->bits < 64) bits &= (std::uint64_t(1) << v->bits) - 1;
                return Ok(Hex(bits, minDigits, upper));
            }
            if (auto* v = std::get_if<FormatArg::Unsigned>(s.value)) return Ok(Hex(v->value, minDigits, upper));
            const auto& big = std::get<BigInteger>(*s.value);
            if (big.IsNegative()) return Fail("hexadecimal text of a negative BigInteger is not supported");
            return Ok(HexOfBig(big, minDigits, upper));
        }
        case 'F':
        case 'N':
        case 'P': {
            Number n = DefaultDigits(s);
            // Percent multiplies by 100 by moving the point, before rounding, so the decimals
            // count on the scaled value: 0.12345 with "P1" is "12.3 %". Zero keeps its exponent of
            // 0.
            if (f == 'P' && !n.IsZero()) n.exponent += 2;
            int decimals = precision < 0 ? 2 : precision;
            // Rounding takes a count from the first significant digit, so the integer places are
            // added to the decimals. It comes before the split so that a carry reaches the integer
            // part: 9.999 with "F2" gives "10.00".
            RoundDigits(n, n.exponent + decimals);
            std::string whole = IntegerDigits(n);
            if (whole.empty()) whole.push_back('0');
            if (f != 'F') whole = Group(whole);
            std::string body = whole;
            if (decimals > 0) {
                body += '.';
                body += FractionDigits(n, decimals);
            }
            if (f == 'P') body += " %";
            return Ok(Signed(n, body));
        }
        case 'E': {
            int decimals = precision < 0 ? 6 : precision;
            // Binary values are asked for more digits when the format shows more than the default
            // precision can fill: 9 for a float above 6 decimals, 17 for a double above 14.
            Number n = Digits(s, decimals > 6 ? 9 : 7, decimals > 14 ? 17 : 15);
            // One digit stands before the point, hence the extra one: 1234.5 with "E2" keeps "123"
            // and gives "1.23E+003".
            RoundDigits(n, decimals + 1);
            return Ok(Signed(n, Scientific(n, decimals, true, upper ? 'E' : 'e', 3)));
        }
        case 'G': {
            const char e = upper ? 'E' : 'e';
            // "G0" is treated like "G" without a number. In this branch a Decimal keeps its
            // written scale, so 1.50 stays "1.50", and a whole number is written out in full,
            // never in scientific form.
            if (precision <= 0) {
                if (s.kind == Kind::Decimal) return Ok(std::get<Decimal>(*s.value).ToString());
                if (s.kind == Kind::Integer) {
                    Number n = DefaultDigits(s);
                    std::string digits = IntegerDigits(n);
                    return Ok(Signed(n, digits.empty() ? "0" : digits));
                }
                int p = s.kind == Kind::Float ? 7 : 15;
                Number n = DefaultDigits(s);
                RoundDigits(n, p);
                return Ok(General(n, p, e));
            }
            Number n = Digits(s, precision > 7 ? 9 : 7, precision > 15 ? 17 : 15);
            RoundDigits(n, precision);
            // With a precision, whole numbers may turn scientific as well: 12345 with "G2" keeps
            // "12", and as x = 4 is not below 2 the result is "1.2E+04".
            return Ok(General(n, precision, e));
        }
        case 'R': {
            if (s.kind != Kind::Float && s.kind != Kind::Double)
                return Fail(fmt::format("format '{}' needs a binary floating-point value", letter));
            bool single = s.kind == Kind::Float;
            double v = single ? double(std::get<float>(*s.value)) : std::get<double>(*s.value);
            // The shortest digits may be more than 7 or 15; that number here only sets where
            // scientific notation starts, and no digit is dropped.
            return Ok(General(FromBinaryShortest(v, single), single ? 7 : 15, upper ? 'E' : 'e'));
        }
        default:
            return Fail(fmt::format("unsupported format specifier '{}'", letter));
    }
}

// ---- custom patterns ----

struct Token {
    enum Type { Zero, Hash, Point, Comma, Percent, PerMille, Literal } type;
    std::string_view text;  // for Literal: a piece of the pattern
};

constexpr std::string_view kPerMille = "\u2030";

// Cuts a section into tokens in pattern order. Literal tokens are views into the pattern text, so
// they must not outlive it. On a bad section it fills error and returns nothing.
std::optional<std::vector<Token>> Tokenize(std::string_view section, std::string& error) {
    std::vector<Token> tokens;
    tokens.reserve(section.size());
    for (std::size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        switch (c) {
            case '0': tokens.push_back({Token::Zero, {}}); break;
            case '#': tokens.push_back({Token::Hash, {}}); break;
            case '.': tokens.push_back({Token::Point, {}}); break;
            case ',': tokens.push_back({Token::Comma, {}}); break;
            case '%': tokens.push_back({Token::Percent, {}}); break;
            case '\'':
            case '"': {
                std::size_t end = section.find(c, i + 1);
                if (end == std::string_view::npos) {
                    error = fmt::format("unterminated quoted text in pattern \"{}\"", section);
                    return std::nullopt;
                }
                // The quotes themselves are left out, and everything between them is literal,
                // backslashes and digit symbols included. SplitSections treats quotes the same
                // way, and the two must agree.
                tokens.push_back({Token::Literal, section.substr(i + 1, end - i - 1)});
                i = end;
                break;
            }
            case '\\':
                if (i + 1 >= section.size()) {
                    error = fmt::format("pattern \"{}\" ends in an escape", section);
                    return std::nullopt;
                }
                // Takes one byte. The rest of a multi-byte character follows as literals of its
                // own, so an escaped per-mille sign is written as text and does not scale.
                tokens.push_back({Token::Literal, section.substr(++i, 1)});
                break;
            case 'E':
            case 'e':
                // An E counts as exponent notation when a '0' follows it, directly or after one
                // sign, as in "0E+0". Any other E is plain text.
                if (i + 1 < section.size() &&
                    (section[i + 1] == '0' || ((section[i + 1] == '+' || section[i + 1] == '-') && i + 2 < section.size() &&
                                               section[i + 2] == '0'))) {
                    error = fmt::format("exponent notation is not supported in pattern \"{}\"", section);
                    return std::nullopt;
                }
                tokens.push_back({Token::Literal, section.substr(i, 1)});
                break;
            default:
                // The per-mille sign takes several bytes in UTF-8, so it is compared as a string
                // and its remaining bytes are skipped. Other characters pass through byte by byte
                // and come out again in the same order.
                if (section.substr(i, kPerMille.size()) == kPerMille) {
                    tokens.push_back({Token::PerMille, {}});
                    i += kPerMille.size() - 1;
                } else {
                    tokens.push_back({Token::Literal, section.substr(i, 1)});
                }
        }
    }
    return tokens;
}

// Splits at ';' outside quotes and escapes; only the first three sections count.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size() && sections.size() < 3; ++i) {
        char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            // Steps over the escaped character, so "\;" does not split. If the backslash ends the
            // pattern, the loop just ends and Tokenize reports it.
            ++i;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    // Adds what follows the last ';', so there is at least one section. With three already found,
    // the rest of the pattern is ignored.
    if (sections.size() < 3) sections.push_back(pattern.substr(std::min(start, pattern.size())));
    return sections;
}

// What a section's placeholders ask for.
struct SectionShape {
    int intPlaceholders = 0;   // digit placeholders before the point
    int fracPlaceholders = 0;  // and after it
    int minInt = 0;            // integer digits always written (from the first '0')
    int minFrac = 0;           // fraction digits always written (to the last '0')
    int scaleAdjust = 0;       // powers of ten: +2 per '%', +3 per '‰', -3 per comma before the point
    bool grouping = false;     // thousands separators in the integer part
};

SectionShape MeasureSection(const std::vector<Token>& tokens) {
    // Positions are counted in digit placeholders, not characters: firstZero is the count before
    // the first '0' and lastZero the count after the last one. -1 means not seen.
    int digitCount = 0, decimalPos = -1, firstZero = -1, lastZero = -1;
    int thousandPos = -1, thousandCount = 0;
    SectionShape shape;
    for (const Token& t : tokens) {
        switch (t.type) {
            case Token::Zero:
                if (firstZero < 0) firstZero = digitCount;
                ++digitCount;
                lastZero = digitCount;
                break;
            case Token::Hash: ++digitCount; break;
            case Token::Point:
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case Token::Comma:
                // Commas before the first digit or after the point have no effect. Neighbouring
                // commas count as one run; when a new run starts, the earlier one had digits after
                // it and therefore asks for grouping.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        shape.grouping = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case Token::Percent: shape.scaleAdjust += 2; break;
            case Token::PerMille: shape.scaleAdjust += 3; break;
            case Token::Literal: break;
        }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
        // Only a run that touches the point, or the end of the digits, divides by 1000 per comma.
        // In "#,##0,," the first comma groups and the last two give -6, so 1234567890 becomes
        // "1,235".
        if (thousandPos == decimalPos) shape.scaleAdjust -= 3 * thousandCount;
        else shape.grouping = true;
    }
    shape.intPlaceholders = decimalPos;
    shape.fracPlaceholders = digitCount - decimalPos;
    // For "#0.0#" decimalPos is 2, firstZero 1 and lastZero 3, so one integer digit and one
    // fraction digit are always written.
    shape.minInt = firstZero >= 0 && firstZero < decimalPos ? decimalPos - firstZero : 0;
    shape.minFrac = lastZero > decimalPos ? lastZero - decimalPos : 0;
    return shape;
}

// Writes the digits `whole` and `frac` into the section's placeholders: integer digits beyond
// the placeholders go before the first one, literals stay where they stand.
std::string EmitSection(const std::vector<Token>& tokens, const SectionShape& shape, const std::string& whole,
                        const std::string& frac, bool minus) {
    std::string out;
    if (minus) out += '-';
    const int wholeLen = int(whole.size());
    auto emitWhole = [&](int k) {  // the digit at index k of `whole`, with its group separator
        out += whole[std::size_t(k)];
        int left = wholeLen - 1 - k;
        if (shape.grouping && left > 0 && left % 3 == 0) out += ',';
    };
    int intIndex = 0, fracIndex = 0;
    bool pointSeen = false;
    for (const Token& t : tokens) {
        switch (t.type) {
            case Token::Zero:
            case Token::Hash:
                if (!pointSeen) {
                    // The first placeholder also writes the digits that have none of their own:
                    // 12345 in "000" puts "12" in front and then fills the three places. Literals
                    // inside the placeholders thus stay counted from the right.
                    if (intIndex == 0)
                        for (int k = 0; k < wholeLen - shape.intPlaceholders; ++k) emitWhole(k);
                    int p = shape.intPlaceholders - 1 - intIndex;  // power of ten of this placeholder
                    // Places above the number's length write nothing. A '0' there needs no special
                    // case, because FormatSection has already padded whole with zeros up to
                    // minInt.
                    if (p < wholeLen) emitWhole(wholeLen - 1 - p);
                    ++intIndex;
                } else {
                    // Trimmed trailing zeros leave frac shorter than the placeholders, and the
                    // places left over stay empty.
                    if (fracIndex < int(frac.size())) out += frac[std::size_t(fracIndex)];
                    ++fracIndex;
                }
                break;
            case Token::Point:
                if (!pointSeen) {
                    pointSeen = true;
                    // No placeholder came before the point to write the integer digits, so they go
                    // here: 12.5 in ".00" is "12.50".
                    if (shape.intPlaceholders == 0)
                        for (int k = 0; k < wholeLen; ++k) emitWhole(k);
                    // With nothing behind it the point is dropped: 5 in "0.##" is "5".
                    if (!frac.empty()) out += '.';
                }
                break;
            case Token::Comma: break;
            case Token::Percent: out += '%'; break;
            case Token::PerMille: out += kPerMille; break;
            case Token::Literal: out += t.text; break;
        }
    }
    return out;
}

// Formats `n` with one section. `withMinus` adds the sign (the first section serving a
// negative value). Reports the rounded value's zeroness through `roundedZero`.
std::string FormatSection(Number n, const std::vector<Token>& tokens, bool withMinus, bool& roundedZero) {
    const SectionShape shape = MeasureSection(tokens);
    // The scaling comes before the rounding, so the places are counted on the number as shown.
    // Zero is left alone to keep its exponent at 0.
    if (!n.IsZero()) n.exponent += shape.scaleAdjust;
    RoundDigits(n, n.exponent + shape.fracPlaceholders);
    roundedZero = n.IsZero();

    std::string whole = IntegerDigits(n);
    if (int(whole.size()) < shape.minInt) whole.insert(0, std::size_t(shape.minInt) - whole.size(), '0');
    std::string frac = FractionDigits(n, shape.fracPlaceholders);
    while (int(frac.size()) > shape.minFrac && frac.back() == '0') frac.pop_back();
    return EmitSection(tokens, shape, whole, frac, withMinus && !n.IsZero());
}

FormatResult FormatCustom(const Source& s, std::string_view pattern) {
    const std::vector<std::string_view> sections = SplitSections(pattern);
    std::string error;
    for (std::string_view sec : sections)  // a bad section is an error whichever one the value picks
        if (!Tokenize(sec, error)) return Fail(error);
    Number n = DefaultDigits(s);
    const bool negative = n.negative && !n.IsZero();
    // An empty section counts as absent: zero then uses the first section, and a negative value
    // falls back to the first one with a minus sign.
    const bool hasZeroSection = sections.size() >= 3 && !sections[2].empty();
    std::size_t index = 0;
    if (n.IsZero() && hasZeroSection) index = 2;
    else if (negative && sections.size() >= 2 && !sections[1].empty()) index = 1;
    bool roundedZero = false;
    // The second section gets no minus, since its own text is to show the sign: -5 with "0;(0)"
    // gives "(5)". The tokens can be dereferenced without a test because the loop above has parsed
    // each section.
    std::string text = FormatSection(n, *Tokenize(sections[index], error), negative && index == 0, roundedZero);
    // The choice was made on the unrounded value, so it is revised once rounding leaves zero: 0.04
    // with "0.0;(0.0);none" gives "none". It starts again from the original n, which FormatSection
    // took by copy.
    if (roundedZero && index != 2 && hasZeroSection)
        text = FormatSection(n, *Tokenize(sections[2], error), false, roundedZero);
    return Ok(std::move(text));
}

std::optional<Kind> NumericKind(const FormatArg::Value& v) {
    if (std::holds_alternative<FormatArg::Signed>(v) || std::holds_alternative<FormatArg::Unsigned>(v) ||
        std::holds_alternative<BigInteger>(v))
        return Kind::Integer;
    if (std::holds_alternative<float>(v)) return Kind::Float;
    if (std::holds_alternative<double>(v)) return Kind::Double;
    if (std::holds_alternative<Decimal>(v)) return Kind::Decimal;
    return std::nullopt;
}

}  // namespace

FormatResult FormatValue(const FormatArg& arg, std::string_view format) {
    const FormatArg::Value& v = arg.Get();
    // Absent values, booleans and texts are answered first and ignore the format. This order also
    // makes the dereference of NumericKind valid, as it returns nothing for exactly these three.
    if (std::holds_alternative<std::monostate>(v)) return Ok({});
    if (auto* b = std::get_if<bool>(&v)) return Ok(*b ? "True" : "False");
    if (auto* s = std::get_if<std::string>(&v)) return Ok(*s);
    Kind kind = *NumericKind(v);

    // Not-a-number and infinities have no digits, so they must be settled before any format is
    // tried; they too ignore it.
    if (kind == Kind::Float || kind == Kind::Double) {
        double d = kind == Kind::Float ? double(std::get<float>(v)) : std::get<double>(v);
        if (std::isnan(d)) return Ok("NaN");
        if (std::isinf(d)) return Ok(d < 0 ? "-Infinity" : "Infinity");
    }
    const Source source{kind, &v};
    if (format.empty()) return FormatStandard(source, 'G', -1);
    const bool letter = (format[0] >= 'A' && format[0] <= 'Z') || (format[0] >= 'a' && format[0] <= 'z');
    // A standard format is a letter with at most two digits, so the precision ends at 99. Anything
    // else is a custom pattern: "F2" is standard, while "F100" is a literal F followed by a 1 and
    // two digit places. A lone unknown letter is an error, not a pattern.
    bool standard = letter && format.size() <= 3;
    for (std::size_t i = 1; standard && i < format.size(); ++i) standard = format[i] >= '0' && format[i] <= '9';
    if (standard) {
        int precision = -1;
        if (format.size() > 1) std::from_chars(format.data() + 1, format.data() + format.size(), precision);
        return FormatStandard(source, format[0], precision);
    }
    return FormatCustom(source, format);
}

namespace {

// One "{index[,alignment][:format]}" item of a composite format.
struct FormatItem {
    std::size_t index = 0;
    int alignment = 0;  // > 0: padded on the left to this width; < 0: on the right
    std::string spec;
};

// Shared by argument indexes and widths; it keeps both well inside int and bounds the padding.
constexpr std::size_t kItemNumberLimit = 1'000'000;

void SkipSpaces(std::string_view f, std::size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

// The decimal number at `i` (kept just above the limit once past it); none without a digit.
std::optional<std::size_t> ReadItemNumber(std::string_view f, std::size_t& i) {
    const std::size_t start = i;
    std::size_t value = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        // Capping in every step keeps the value from overflowing however many digits come. The
        // digits are still consumed, and the caller tells "too large" by a value above the limit.
        value = std::min(value * 10 + std::size_t(f[i] - '0'), kItemNumberLimit + 1);
        ++i;
    }
    if (i == start) return std::nullopt;
    return value;
}

// After the ',': spaces, an optional '-', the width, spaces. Returns why it is bad, or "".
std::string ReadAlignment(std::string_view f, std::size_t& i, int& alignment) {
    SkipSpaces(f, i);
    const bool left = i < f.size() && f[i] == '-';
    if (left) ++i;
    std::optional<std::size_t> width = ReadItemNumber(f, i);
    if (!width) return "no alignment width";
    if (*width > kItemNumberLimit) return "alignment too large";
    alignment = left ? -int(*width) : int(*width);
    SkipSpaces(f, i);
    return {};
}

// After the ':': everything up to the item's '}', with "{{" and "}}" as braces.
std::string ReadSpec(std::string_view f, std::size_t& i, std::string& spec) {
    for (;;) {
        if (i >= f.size()) return "no closing '}'";
        const char c = f[i];
        const bool doubled = i + 1 < f.size() && f[i + 1] == c;
        // Doubled braces pair up from the left. In "{0:F2}}}" the first two make a literal '}' in
        // the specifier and the third closes the item.
        if ((c == '{' || c == '}') && doubled) {
            spec += c;
            i += 2;
            continue;
        }
        // Leaves i on the closing brace, which ReadItem checks and steps over.
        if (c == '}') return {};
        if (c == '{') return "'{' inside the format specifier";
        spec += c;
        ++i;
    }
}

// The item after its '{', through its '}'. Returns why it is bad, or "".
std::string ReadItem(std::string_view f, std::size_t& i, FormatItem& item) {
    // The index must follow the brace directly, so "{ 0}" is an error; spaces are allowed after it
    // and around the width.
    std::optional<std::size_t> index = ReadItemNumber(f, i);
    if (!index) return "no index";
    if (*index > kItemNumberLimit) return "index too large";
    item.index = *index;
    SkipSpaces(f, i);
    if (i < f.size() && f[i] == ',') {
        if (std::string why = ReadAlignment(f, ++i, item.alignment); !why.empty()) return why;
    }
    if (i < f.size() && f[i] == ':') {
        if (std::string why = ReadSpec(f, ++i, item.spec); !why.empty()) return why;
    }
    if (i >= f.size() || f[i] != '}') return "no closing '}'";
    ++i;
    return {};
}

void AppendAligned(std::string& out, const std::string& text, int alignment) {
    const std::size_t width = std::size_t(std::abs(alignment));
    // Padding is measured by code points and not by text.size(), which would count each non-ASCII
    // character of UTF-8 text more than once. A text at or above the width is never cut.
    const std::size_t length = CountCodePoints(text);
    if (alignment > 0 && length < width) out.append(width - length, ' ');
    out += text;
    if (alignment < 0 && length < width) out.append(width - length, ' ');
}

}  // namespace

FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        // Tested before single braces, so "{{0}}" comes out as "{0}" and not as an item.
        if ((c == '{' || c == '}') && doubled) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '}') return Fail(fmt::format("unmatched '}}' at position {} of \"{}\"", i, format));
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // i moves past the '{' and ReadItem carries it past the '}'; the start is kept for the
        // error message.
        const std::size_t itemStart = i++;
        FormatItem item;
        std::string why = ReadItem(format, i, item);
        FormatResult text;
        if (why.empty()) {
            // In "{0}:{1:00}" with "a" and 5, the first item has an empty specifier and gives "a",
            // the second runs the pattern "00" and gives "05", so the result is "a:05". An
            // argument that no item uses is not an error.
            text = item.index < args.size() ? FormatValue(args[item.index], item.spec)
                                            : Fail(fmt::format("index {} has no argument ({} given)", item.index, args.size()));
            why = text.error;
        }
        if (!why.empty()) return Fail(fmt::format("bad format item at position {} of \"{}\": {}", itemStart, format, why));
        AppendAligned(out, text.text, item.alignment);
    }
    return Ok(std::move(out));
}

FormatResult FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
    // The span only views the list's array, which lives until this call returns.
    return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace engine
