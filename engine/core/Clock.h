#pragma once
// Wall clock. The game asks for "now" through Clock; tests install a FakeClock that can jump.
#include <memory>

#include "engine/core/DateTime.h"

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual std::int64_t UtcUnixMicros() const = 0;
    // Offset of local time from UTC, in seconds, at the given UTC instant.
    virtual int LocalOffsetSeconds(std::int64_t utcUnixMicros) const = 0;
};

class SystemClock final : public ClockSource {
public:
    std::int64_t UtcUnixMicros() const override;
    int LocalOffsetSeconds(std::int64_t utcUnixMicros) const override;
};

class FakeClock final : public ClockSource {
public:
    explicit FakeClock(DateTime utcNow, int localOffsetSeconds = 0)
        : utcMicros_(utcNow.ToUnixMicros()), offset_(localOffsetSeconds) {}
    std::int64_t UtcUnixMicros() const override { return utcMicros_; }
    int LocalOffsetSeconds(std::int64_t) const override { return offset_; }
    void SetUtc(DateTime utc) { utcMicros_ = utc.ToUnixMicros(); }
    // Sets the clock so that local now reads `local`.
    void SetLocal(DateTime local) { utcMicros_ = local.ToUnixMicros() - std::int64_t(offset_) * 1'000'000; }
    void Advance(double seconds) { utcMicros_ += std::int64_t(seconds * 1e6); }
    void SetLocalOffset(int seconds) { offset_ = seconds; }

private:
    std::int64_t utcMicros_;
    int offset_;
};

// Another clock moved by an offset: the wall clock a scripted run can jump ahead (an incubating
// egg hatches without waiting twelve hours) or set back (a device clock put back).
class OffsetClock final : public ClockSource {
public:
    explicit OffsetClock(std::shared_ptr<ClockSource> base);
    std::int64_t UtcUnixMicros() const override { return base_->UtcUnixMicros() + offsetMicros_; }
    int LocalOffsetSeconds(std::int64_t utcUnixMicros) const override { return base_->LocalOffsetSeconds(utcUnixMicros); }
    // The furthest the clock moves from its base, either way: a hundred years.
    static constexpr double kMaxOffsetSeconds = 100.0 * 365.25 * 86400;
    // Moves the clock by `seconds`, forwards or (negative) backwards. The offset stays within
    // kMaxOffsetSeconds of the base; a NaN or infinite step is ignored.
    void Advance(double seconds);
    double offsetSeconds() const { return double(offsetMicros_) / 1e6; }

private:
    std::shared_ptr<ClockSource> base_;
    std::int64_t offsetMicros_ = 0;
};

struct Clock {
    static DateTime UtcNow();
    static DateTime Now();  // local wall time
    static ClockSource& Source();
    // Installs a clock source; nullptr restores the system clock.
    static void SetSource(std::shared_ptr<ClockSource> source);
};

}  // namespace engine
