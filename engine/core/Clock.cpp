/*
 * Reads wall time from one replaceable source shared by the whole process, the system clock until
 * another is installed. Time travels as microseconds since the Unix epoch and becomes a DateTime
 * only in UtcNow and Now.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {
// Built on first use, so a call made during static initialisation still finds a source. SetSource
// assigns through the returned reference.
std::shared_ptr<ClockSource>& Current() {
    static std::shared_ptr<ClockSource> source = std::make_shared<SystemClock>();
    return source;
}
}  // namespace

std::int64_t SystemClock::UtcUnixMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalOffsetSeconds(std::int64_t utcUnixMicros) const {
    std::time_t t = static_cast<std::time_t>(utcUnixMicros / 1'000'000);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

OffsetClock::OffsetClock(std::shared_ptr<ClockSource> base)
    : base_(base ? std::move(base) : std::make_shared<SystemClock>()) {}

void OffsetClock::Advance(double seconds) {
    if (!std::isfinite(seconds)) return;
    // In doubles first: a step of any size cannot overflow the offset or turn it around.
    const double limit = kMaxOffsetSeconds * 1e6;
    const double offset = std::clamp(double(offsetMicros_) + seconds * 1e6, -limit, limit);
    offsetMicros_ = std::int64_t(std::llround(offset));
}

DateTime Clock::UtcNow() { return DateTime::FromUnixMicros(Source().UtcUnixMicros()); }

DateTime Clock::Now() {
    std::int64_t utc = Source().UtcUnixMicros();
    // The offset is asked for the same instant it is added to, so both agree across a
    // daylight-saving change. An offset of 3600 s adds 3'600'000'000 microseconds.
    return DateTime::FromUnixMicros(utc + std::int64_t(Source().LocalOffsetSeconds(utc)) * 1'000'000);
}

ClockSource& Clock::Source() { return *Current(); }

void Clock::SetSource(std::shared_ptr<ClockSource> source) {
    Current() = source ? std::move(source) : std::make_shared<SystemClock>();
}

}  // namespace engine
