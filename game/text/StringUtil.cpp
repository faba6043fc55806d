/*
 * Wraps the engine's composite formatter so that a bad format costs a log line instead of the
 * text, and cuts texts at separator characters.
 */
#include "text/StringUtil.h"

#include "engine/core/Log.h"
#include "engine/text/NumberFormat.h"

std::string StringUtil::Format(std::string_view format, std::span<const engine::FormatArg> args) {
    if (args.empty()) return std::string(format);
    engine::FormatResult r = engine::FormatComposite(format, args);
    if (!r.ok()) {
        engine::Debug::LogErrorFormat("StringUtil.Format: {}", r.error);
        return std::string(format);
    }
    // Returning a member would copy it, so the text is moved out explicitly.
    return std::move(r.text);
}

void StringUtil::Append(std::string& src, std::string_view args) {
    if (args.empty()) return;
    src += args;
}

std::optional<std::vector<std::string>> StringUtil::Split(std::string_view input, std::string_view separator,
                                                          StringSplitOptions options) {
    if (input.empty() || separator.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = input.find_first_of(separator, start);
        std::string_view piece = input.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // "a,,b" gives "a", "", "b", or "a", "b" without empties. An input of separators alone
        // then gives an empty list, not nullopt.
        if (!piece.empty() || options == StringSplitOptions::None) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return pieces;
}
