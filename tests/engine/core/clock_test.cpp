// The offset clock a script moves: forwards and backwards, bounded, never wrapping round.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Clock.h"

namespace {

TEST(OffsetClock, MovesBothWaysWithinAHundredYearsWhateverTheStep) {
    const double limit = engine::OffsetClock::kMaxOffsetSeconds;
    struct Case {
        double steps[3];
        double offset;
    };
    const Case cases[] = {
        {{43200, 0.5, 0}, 43200.5},
        {{60, -90, 0}, -30},
        {{1e300, 0, 0}, limit},               // saturates, no overflow
        {{1e300, 1e300, -60}, limit - 60},    // and comes back from the bound at once
        {{-1e300, 0, 0}, -limit},
        {{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 5}, 5},
    };
    for (const Case& c : cases) {
        engine::OffsetClock clock(std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 3, 1)));
        const std::int64_t start = clock.UtcUnixMicros();
        for (double s : c.steps) clock.Advance(s);
        EXPECT_NEAR(clock.offsetSeconds(), c.offset, 1e-3) << c.steps[0];
        EXPECT_EQ(clock.UtcUnixMicros() - start, std::llround(c.offset * 1e6)) << c.steps[0];
    }
}

}  // namespace
