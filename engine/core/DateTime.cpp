/*
 * Converts between a signed count of microseconds since 0001-01-01 and calendar fields, Unix time
 * and text. Getters go through Ymd for the date and TimeOfDay for the clock, both of which round
 * down, so counts below zero still split correctly. Parse consumes its view piece by piece and
 * leaves range checks to FromParts.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace engine {
namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719162;

// Division truncates toward zero, so a negative remainder needs one day less: -1 microsecond gives
// day 0, then -1, the last day before the origin.
year_month_day Ymd(std::int64_t micros) {
    std::int64_t days = micros / DateTime::kMicrosPerDay;
    if (micros % DateTime::kMicrosPerDay < 0) --days;
    return year_month_day{sys_days{std::chrono::days{days - kEpochDays}}};
}

// The result lies in 0 to kMicrosPerDay - 1; -1 becomes 86,399,999,999, the last microsecond of a
// day.
std::int64_t TimeOfDay(std::int64_t micros) {
    std::int64_t m = micros % DateTime::kMicrosPerDay;
    return m < 0 ? m + DateTime::kMicrosPerDay : m;
}

// On failure neither s nor out changes. Digits past maxDigits stay in s: with a maximum of 2,
// "123/" yields 12 and the following ReadChar fails on '3'.
bool ReadNumber(std::string_view& s, int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (n < maxDigits && n < int(s.size()) && s[n] >= '0' && s[n] <= '9') v = v * 10 + (s[n++] - '0');
    if (n < minDigits) return false;
    s.remove_prefix(n);
    out = v;
    return true;
}

bool ReadChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int us) {
    if (y < 1 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || us < 0 || us > 999999)
        return std::nullopt;
    year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // Catches days the month lacks: 2023-02-29 fails, 2024-02-29 passes.
    if (!ymd.ok()) return std::nullopt;
    std::int64_t days = sys_days{ymd}.time_since_epoch().count() + kEpochDays;
    return FromMicros(days * kMicrosPerDay + ((h * 60 + mi) * 60 + s) * kMicrosPerSecond + us);
}

DateTime DateTime::FromUnixMicros(std::int64_t unixMicros) { return FromMicros(unixMicros + kEpochDays * kMicrosPerDay); }
std::int64_t DateTime::ToUnixMicros() const { return micros_ - kEpochDays * kMicrosPerDay; }

int DateTime::Year() const { return int(Ymd(micros_).year()); }
int DateTime::Month() const { return int(unsigned(Ymd(micros_).month())); }
int DateTime::Day() const { return int(unsigned(Ymd(micros_).day())); }
int DateTime::Hour() const { return int(TimeOfDay(micros_) / (3600 * kMicrosPerSecond)); }
int DateTime::Minute() const { return int(TimeOfDay(micros_) / (60 * kMicrosPerSecond) % 60); }
int DateTime::Second() const { return int(TimeOfDay(micros_) / kMicrosPerSecond % 60); }
int DateTime::Millisecond() const { return int(TimeOfDay(micros_) / 1000 % 1000); }

int DateTime::DayOfWeek() const {
    // Removing the time of day first makes the division exact, also for negative counts.
    std::int64_t days = (micros_ - TimeOfDay(micros_)) / kMicrosPerDay;
    return int(Mod(days + 1, 7));  // 0001-01-01 was a Monday
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest microsecond, halves away from zero.
    return FromMicros(micros_ + std::int64_t(std::llround(seconds * 1e6)));
}

std::string DateTime::ToString() const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", Month(), Day(), Year(), Hour(), Minute(), Second());
}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    int mo, d, y, h, mi, sec;
    // The final empty check rejects trailing text.
    if (!ReadNumber(s, 1, 2, mo) || !ReadChar(s, '/') || !ReadNumber(s, 1, 2, d) || !ReadChar(s, '/') ||
        !ReadNumber(s, 4, 4, y) || !ReadChar(s, ' ') || !ReadNumber(s, 1, 2, h) || !ReadChar(s, ':') ||
        !ReadNumber(s, 1, 2, mi) || !ReadChar(s, ':') || !ReadNumber(s, 1, 2, sec) || !s.empty())
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, sec);
}

}  // namespace engine
