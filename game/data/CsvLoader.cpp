#include "data/CsvLoader.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

#include <csv.h>

namespace {

struct TokenizeState {
    std::vector<CsvRow> rows;
    CsvRow current;
    int line = 1;  // the line being fed to the parser
    // Where the last value or row ended, to tell where a value left open began.
    int lastEventLine = 0;
    bool lastWasRowEnd = true;
    int OpenValueLine() const { return lastWasRowEnd ? lastEventLine + 1 : lastEventLine; }
};

void OnField(void* data, size_t len, void* user) {
    auto& s = *static_cast<TokenizeState*>(user);
    s.current.push_back({data ? std::string(static_cast<const char*>(data), len) : std::string(), s.line});
    s.lastEventLine = s.line;
    s.lastWasRowEnd = false;
}

void OnRowEnd(int, void* user) {
    auto& s = *static_cast<TokenizeState*>(user);
    s.rows.push_back(std::move(s.current));
    s.current.clear();
    s.lastEventLine = s.line;
    s.lastWasRowEnd = true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

// The strict conversion behind ParseInt and ParseFloat: blanks around the number are allowed,
// an empty text reads as 0, one '+' may lead (not before a '-'), and a float must be finite.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
    text = Trim(text);
    if (text.empty()) {
        out = 0;
        return true;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return false;
    }
    N value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(value)) return false;
    }
    out = value;
    return true;
}

}  // namespace

std::vector<CsvRow> CsvLoader::Tokenize(std::string_view table, std::string_view text) {
    // Spreadsheets often write a byte-order mark; it is not part of the first header cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // Strict: a quote inside a value that is not quoted is an error, not a guess.
    constexpr unsigned char kOptions = CSV_STRICT | CSV_STRICT_FINI;
    csv_parser parser;
    if (csv_init(&parser, kOptions) != 0) {
        engine::Debug::LogError(std::string(table) + ": the CSV parser could not start.");
        return {};
    }
    TokenizeState state;
    // Fed one line at a time so every value knows the line it ends on.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const size_t len = end - pos;
        if (csv_parse(&parser, text.data() + pos, len, OnField, OnRowEnd, &state) != len) {
            // Drop the broken row and start again on the next line.
            engine::Debug::LogError(std::string(table) + " line " + std::to_string(state.line) +
                                    ": a quote inside a value that is not quoted; the row is skipped.");
            state.current.clear();
            state.lastEventLine = state.line;
            state.lastWasRowEnd = true;
            csv_free(&parser);
            csv_init(&parser, kOptions);
        }
        pos = end;
        if (pos < text.size()) ++state.line;
    }
    if (csv_fini(&parser, OnField, OnRowEnd, &state) != 0) {
        engine::Debug::LogError(std::string(table) + " line " + std::to_string(state.OpenValueLine()) +
                                ": a quoted value is not closed; the rest of the table is not read.");
    }
    csv_free(&parser);
    return std::move(state.rows);
}

std::string CsvLoader::MatchKey(std::string_view cell) {
    std::string key;
    key.reserve(cell.size());
    for (char c : cell) {
        if (IsBlank(c)) continue;
        key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return key;
}

bool CsvLoader::ParseInt(std::string_view text, int& out) { return ParseNumber(text, out); }

bool CsvLoader::ParseFloat(std::string_view text, float& out) { return ParseNumber(text, out); }
