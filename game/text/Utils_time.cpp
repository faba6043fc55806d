/*
 * Writes second counts as clock texts and converts between dates and Unix time. Epoch is the
 * shared zero point of the conversions. IsDifferentDay compares against the current clock, while
 * the others depend on their arguments alone.
 */
#include <limits>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/text/NumberFormat.h"
#include "text/Utils.h"

const engine::DateTime Utils::Epoch = engine::DateTime::FromUnixMicros(0);

namespace {
// The clock texts use patterns of their own; a failure is a programmer error.
std::string FormatOwn(std::string_view format, std::initializer_list<engine::FormatArg> args) {
    engine::FormatResult r = engine::FormatComposite(format, args);
    if (!r.ok()) engine::Debug::LogError(r.error);
    return std::move(r.text);
}
}  // namespace

// The day part appears from 86400 seconds on and the hours part when it is at least one: 59 gives
// "00:59", 3661 gives "01:01:01" and 90000 gives "1D:01:00:00".
std::string Utils::GetReplaceTime3(std::int64_t second) {
    if (second <= 0) return "00:00";
    std::string out;
    if (second >= 86400) out += fmt::format("{}D:", second / 86400);
    const std::int64_t hours = second / 3600 % 24;
    if (hours >= 1) out += fmt::format("{:02}:", hours);
    out += fmt::format("{:02}:{:02}", second / 60 % 60, second % 60);
    return out;
}

std::string Utils::GetTimeFormat(int time) {
    if (time < 3600) return FormatOwn("{0:00}:{1:00}", {time / 60, time % 60});
    if (time < 86400) return FormatOwn("{0:00}:{1:00}:{2:00}", {time / 3600, time / 60 % 60, time % 60});
    // For 90061 seconds this gives "1d:01:01:01"; the day count is not padded.
    return FormatOwn("{0}d:{1:00}:{2:00}:{3:00}", {time / 86400, time / 3600 % 24, time / 60 % 60, time % 60});
}

// Calendar dates are compared, not elapsed hours: 23:59 and 00:01 two minutes later differ. A
// moment at or after now counts as the same day.
bool Utils::IsDifferentDay(const engine::DateTime& oldDateTime) {
    const engine::DateTime now = engine::Clock::Now();
    if (oldDateTime >= now) return false;
    return oldDateTime.Year() != now.Year() || oldDateTime.Month() != now.Month() || oldDateTime.Day() != now.Day();
}

int Utils::ConvertToTimestamp(const engine::DateTime& value) {
    // Integer division drops the fraction towards zero, so 1.5 s before the epoch gives -1.
    // Results beyond the int range stop at its limits instead of wrapping.
    const std::int64_t seconds = (value.Micros() - Epoch.Micros()) / engine::DateTime::kMicrosPerSecond;
    if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return int(seconds);
}

float Utils::ConvertToTimestampDouble(const engine::DateTime& value) {
    return float(double(value.Micros() - Epoch.Micros()) / double(engine::DateTime::kMicrosPerSecond));
}

engine::DateTime Utils::UnixTimeStampToDateTime(double unixTimeStamp) { return Epoch.AddSeconds(unixTimeStamp); }
