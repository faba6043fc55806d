/*
 * Turns the engine's unscaled time into wall-clock microseconds, and converts a start moment and a
 * zone offset to and from the text of a script's `now` step. StartText writes the two parts with a
 * space between them, while ParseUtc and ParseOffset each read one. Both parsers check length and
 * separators first and then take the numbers through Digits, so a malformed text gives nullopt.
 */
#include "app/SessionClock.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"

namespace app {
namespace {

std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

}  // namespace

std::int64_t SessionClock::UtcUnixMicros() const {
    const engine::Engine* engine = engine::Engine::CurrentOrNull();
    // With no current engine the elapsed time counts as zero and the clock reads its start.
    double elapsed = engine ? engine->time().unscaledTime : 0.0;
    return start_ + std::llround(elapsed * 1e6);
}

std::string SessionClock::StartText() const {
    engine::DateTime utc = engine::DateTime::FromUnixMicros(start_);
    // The sign is printed apart, so -12600 s becomes 210 minutes and then "-03:30".
    int offset = std::abs(localOffset_) / 60;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z {}{:02}:{:02}", utc.Year(), utc.Month(), utc.Day(), utc.Hour(), utc.Minute(),
                       utc.Second(), localOffset_ < 0 ? '-' : '+', offset / 60, offset % 60);
}

std::optional<std::int64_t> SessionClock::ParseUtc(std::string_view t) {
    if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != 'Z')
        return std::nullopt;
    auto y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2), h = Digits(t, 11, 2), mi = Digits(t, 14, 2), s = Digits(t, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    std::optional<engine::DateTime> date = engine::DateTime::FromParts(*y, *mo, *d, *h, *mi, *s);
    if (!date) return std::nullopt;
    return date->ToUnixMicros();
}

std::optional<int> SessionClock::ParseOffset(std::string_view t) {
    if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || t[3] != ':') return std::nullopt;
    auto h = Digits(t, 1, 2), m = Digits(t, 4, 2);
    if (!h || !m || *h > 14 || *m > 59) return std::nullopt;
    // "+05:30" gives (5 * 60 + 30) * 60 = 19800.
    int seconds = (*h * 60 + *m) * 60;
    return t[0] == '-' ? -seconds : seconds;
}

}  // namespace app
