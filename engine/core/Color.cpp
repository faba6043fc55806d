/*
 * Converts colours between hex text and float components, rejecting malformed text with nullopt
 * instead of a partial colour.
 */
#include "engine/core/Color.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha keeps this 1 when only six digits are given.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, so about 0.502.
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

std::string Color::ToHex() const {
    // fmax drops a NaN in favour of 0, and 0.5 becomes 127.5, rounded to 128, written "80".
    auto b8 = [](float v) { return int(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f)); };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", b8(r), b8(g), b8(b), b8(a));
}

}  // namespace engine
