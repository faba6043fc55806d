/*
 * Decides whether an iOS version reaches a wanted minimum. Both texts are cut at the dots into
 * three integers and compared from the major part down; the one-argument form supplies the
 * device's own description.
 */
#include <array>
#include <charconv>

#include "engine/core/Device.h"
#include "text/Utils.h"

namespace {

// A whole number as the language's lenient integer reading takes it: blanks around it, an
// optional sign; anything else (or a value beyond the int range) reads as 0.
int ReadVersionPart(std::string_view part) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!part.empty() && blank(part.front())) part.remove_prefix(1);
    while (!part.empty() && blank(part.back())) part.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be a number: "3beta" gives 0, not 3.
    if (ec != std::errc() || ptr != part.data() + part.size()) return 0;
    return value;
}

std::array<int, 3> ReadVersion(std::string_view text) {
    std::array<int, 3> v{0, 0, 0};
    // "12.1" gives {12, 1, 0}; a fourth part is ignored.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t dot = text.find('.');
        v[i] = ReadVersionPart(text.substr(0, dot));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return v;
}

std::string RemoveAll(std::string text, std::string_view what) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

}  // namespace

bool Utils::IsEqualOrHighlIOSVersion(std::string_view targetVersion, std::string_view operatingSystem) {
    const std::array<int, 3> target = ReadVersion(targetVersion);
    const std::string system = RemoveAll(RemoveAll(std::string(operatingSystem), "iPhone OS "), "iOS ");
    const std::array<int, 3> device = ReadVersion(system);
    // The first differing part decides: 12.1.2 against 12.2 stops at 1 < 2 and gives false.
    for (std::size_t i = 0; i < 3; ++i)
        if (device[i] != target[i]) return device[i] > target[i];
    return true;
}

bool Utils::IsEqualOrHighlIOSVersion(std::string_view targetVersion) {
    return IsEqualOrHighlIOSVersion(targetVersion, engine::Device::OperatingSystem());
}
