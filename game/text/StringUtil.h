#pragma once
// Static text helpers: composite formatting, appending and splitting. Stateless.
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FormatArg.h"

// Whether Split keeps the empty pieces between adjacent separators.
enum class StringSplitOptions { None = 0, RemoveEmptyEntries = 1 };

class StringUtil {
public:
    // Composite formatting of `format` with `args` ("{0}", "{1:00}", "{{" ...), in the
    // invariant culture (docs/text.md). With no arguments `format` comes back unchanged,
    // braces and all. A malformed format or an index without an argument logs an error and
    // returns `format` unchanged.
    static std::string Format(std::string_view format, std::span<const engine::FormatArg> args);
    template <class... Args>
        requires(std::constructible_from<engine::FormatArg, const Args&> && ...)
    static std::string Format(std::string_view format, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)..., engine::FormatArg()};
        return Format(format, std::span<const engine::FormatArg>(list, sizeof...(Args)));
    }
    // Appends `args` to `src`; an empty `args` leaves `src` alone.
    static void Append(std::string& src, std::string_view args);
    // Splits `input` at every character of `separator` (each one a separator on its own).
    // Nothing (not an empty list) when `input` or `separator` is empty.
    static std::optional<std::vector<std::string>> Split(std::string_view input, std::string_view separator,
                                                         StringSplitOptions options = StringSplitOptions::None);
};
