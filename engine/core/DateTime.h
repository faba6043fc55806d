#pragma once
// A calendar date and time with microsecond resolution, as a count of microseconds from
// 0001-01-01 00:00:00 in its own frame (local wall time or UTC; the value does not know
// which). Text is the invariant culture's general form: "MM/dd/yyyy HH:mm:ss".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
public:
    static constexpr std::int64_t kMicrosPerSecond = 1'000'000;
    static constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

    constexpr DateTime() = default;
    static DateTime FromMicros(std::int64_t micros) { DateTime d; d.micros_ = micros; return d; }
    // Fails (returns nothing) for dates outside year 1 to 9999 or fields out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int microsecond = 0);
    // Microseconds since 1970-01-01 00:00:00 in the same frame.
    static DateTime FromUnixMicros(std::int64_t unixMicros);
    std::int64_t ToUnixMicros() const;

    std::int64_t Micros() const { return micros_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday
    DateTime Date() const { return FromMicros(micros_ - Mod(micros_, kMicrosPerDay)); }
    // Drops the fraction of a second.
    DateTime TruncatedToSecond() const { return FromMicros(micros_ - Mod(micros_, kMicrosPerSecond)); }

    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }
    // Signed difference in seconds (this - other), with fractions.
    double SecondsSince(DateTime other) const { return double(micros_ - other.micros_) / 1e6; }

    // "MM/dd/yyyy HH:mm:ss", e.g. "12/17/2024 18:45:03".
    std::string ToString() const;
    // Reads the form ToString writes (one- or two-digit month, day, hour, minute, second
    // are accepted, as the invariant culture's parse does). Nothing for any other text.
    static std::optional<DateTime> Parse(std::string_view text);

    auto operator<=>(const DateTime&) const = default;

private:
    static std::int64_t Mod(std::int64_t a, std::int64_t b) { std::int64_t m = a % b; return m < 0 ? m + b : m; }
    std::int64_t micros_ = 0;
};

}  // namespace engine
