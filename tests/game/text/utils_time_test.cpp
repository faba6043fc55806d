/*
 * Checks the countdown and clock texts, the rule that decides when a new day has begun, and the
 * conversions between DateTime and Unix seconds. The text and time stamp tests are plain calls
 * with fixed inputs. The day tests depend on the engine clock, so their fixture installs a fake
 * one, nine hours ahead of universal time, which each test moves before asking.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/Clock.h"
#include "text/Utils.h"

using engine::DateTime;

namespace {
// The result of FromParts is dereferenced unchecked, so callers must pass a real calendar date.
// The last argument is in microseconds: 500000 is half a second.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, us);
}
}  // namespace

TEST(UtilsTime, CountdownText) {
    struct Row {
        std::int64_t seconds;
        const char* text;
    };
    // From one day on, the hours are left out when they are zero: 86400 gives 1D:00:00, but 90061
    // = 86400 + 3600 + 60 + 1 gives 1D:01:01:01.
    const Row rows[] = {
        {0, "00:00"},          {-5, "00:00"},         {59, "00:59"},          {61, "01:01"},
        {3599, "59:59"},       {3600, "01:00:00"},    {86399, "23:59:59"},    {86400, "1D:00:00"},
        {90061, "1D:01:01:01"}, {176400, "2D:01:00:00"}, {3 * 86400 + 59, "3D:00:59"}, {43200, "12:00:00"},
        {std::int64_t(400) * 86400, "400D:00:00"},
    };
    for (const Row& row : rows) EXPECT_EQ(Utils::GetReplaceTime3(row.seconds), row.text) << row.seconds;
}

TEST(UtilsTime, ClockText) {
    struct Row {
        int seconds;
        const char* text;
    };
    // Unlike the countdown, this format keeps zero hours after the days. 200000 is 2 days with
    // 27200 left, which is 7 hours, 33 minutes and 20 seconds.
    const Row rows[] = {
        {0, "00:00"},       {59, "00:59"},          {3599, "59:59"},       {3600, "01:00:00"},
        {86399, "23:59:59"}, {86400, "1d:00:00:00"}, {90061, "1d:01:01:01"}, {200000, "2d:07:33:20"},
    };
    for (const Row& row : rows) EXPECT_EQ(Utils::GetTimeFormat(row.seconds), row.text) << row.seconds;
}

class UtilsDailyRule : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<engine::FakeClock>(At(2024, 3, 10), 9 * 3600);
        engine::Clock::SetSource(clock_);
    }
    // Drops the fake clock so that it does not stay installed for tests that run later.
    void TearDown() override { engine::Clock::SetSource(nullptr); }
    std::shared_ptr<engine::FakeClock> clock_;
};

TEST_F(UtilsDailyRule, TurnsAtLocalMidnight) {
    clock_->SetLocal(At(2024, 3, 10, 0, 5));
    EXPECT_TRUE(Utils::IsDifferentDay(At(2024, 3, 9, 23, 55)));
    EXPECT_FALSE(Utils::IsDifferentDay(At(2024, 3, 10, 0, 0)));
    EXPECT_FALSE(Utils::IsDifferentDay(At(2024, 3, 10, 0, 5)));  // at the present
    EXPECT_FALSE(Utils::IsDifferentDay(At(2024, 3, 11, 9, 0)));  // in the future (clock turned back)
    EXPECT_TRUE(Utils::IsDifferentDay(At(2023, 3, 10, 0, 1)));   // same day and month, a year ago
    EXPECT_TRUE(Utils::IsDifferentDay(At(2024, 2, 10, 0, 1)));   // same day, a month ago

    clock_->SetLocal(At(2024, 3, 9, 23, 59, 59));
    EXPECT_FALSE(Utils::IsDifferentDay(At(2024, 3, 9, 23, 55)));
}

TEST_F(UtilsDailyRule, UsesLocalNotUniversalTime) {
    // 23:00 universal is 08:00 on the next day at +9 hours.
    clock_->SetUtc(At(2024, 3, 10, 23, 0));
    // This is 07:00 on 10 March, the date universal time still shows, so comparing with the
    // universal date would wrongly answer false.
    EXPECT_TRUE(Utils::IsDifferentDay(At(2024, 3, 11, 7, 0).AddDays(-1)));
    EXPECT_FALSE(Utils::IsDifferentDay(At(2024, 3, 11, 7, 0)));
}

TEST(UtilsTime, TimeStamps) {
    EXPECT_EQ(Utils::Epoch, At(1970, 1, 1));
    EXPECT_EQ(Utils::ConvertToTimestamp(Utils::Epoch), 0);
    EXPECT_EQ(Utils::ConvertToTimestamp(At(2001, 9, 9, 1, 46, 40)), 1000000000);
    EXPECT_EQ(Utils::ConvertToTimestamp(At(1970, 1, 1, 0, 0, 1, 900000)), 1);
    // This moment is -1.5 seconds; the fraction is cut towards zero, where rounding down would
    // give -2.
    EXPECT_EQ(Utils::ConvertToTimestamp(At(1969, 12, 31, 23, 59, 58, 500000)), -1);
    // Out of range times stick to the limits of int instead of wrapping: 2100 is 4,102,444,800
    // seconds, and 1900 is below the minimum.
    EXPECT_EQ(Utils::ConvertToTimestamp(At(2100, 1, 1)), std::numeric_limits<int>::max());
    EXPECT_EQ(Utils::ConvertToTimestamp(At(1900, 1, 1)), std::numeric_limits<int>::min());
    EXPECT_EQ(Utils::ConvertToTimestampDouble(At(2001, 9, 9, 1, 46, 40)), 1e9f);
    EXPECT_EQ(Utils::UnixTimeStampToDateTime(1e9), At(2001, 9, 9, 1, 46, 40));
    EXPECT_EQ(Utils::UnixTimeStampToDateTime(1.5), At(1970, 1, 1, 0, 0, 1, 500000));
    EXPECT_EQ(Utils::UnixTimeStampToDateTime(-86400), At(1969, 12, 31));
}
