/*
 * Formats the absolute value in scientific notation with std::to_chars, then splits that text into
 * bare digits and a decimal exponent.
 */
#include "engine/text/BinaryDigits.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// Splits "d.ddde+XX" into its digits and exponent.
BinaryDigits Split(const char* first, const char* last) {
    const std::string_view text(first, std::size_t(last - first));
    const std::size_t e = text.find('e');
    BinaryDigits out;
    // from_chars accepts a minus but not a plus, so the plus is skipped: "1.25e+02" yields digits
    // 125 and exponent 2.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), out.exponent);
    for (char c : text.substr(0, e))
        if (c != '.') out.digits += c;
    return out;
}

}  // namespace

BinaryDigits RoundedDigits(double value, int significant) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
    return Split(buf, res.ptr);
}

BinaryDigits ShortestDigits(double value, bool single) {
    char buf[64];
    value = std::fabs(value);
    // Narrowing selects the float overload; 0.1f formatted as a double would give
    // 1.0000000149011612e-01.
    const auto res = single ? std::to_chars(buf, buf + sizeof buf, float(value), std::chars_format::scientific)
                            : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return Split(buf, res.ptr);
}

}  // namespace engine
