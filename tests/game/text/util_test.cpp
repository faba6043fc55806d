/*
 * Checks the Util helpers by calling them with fixed inputs and comparing against worked results:
 * money text, rounding, container helpers, curve points, angles and the launch counter. Most cases
 * are stateless and can run in any order. Those that expect a complaint open a LogCapture first
 * and count the errors it saw. The launch counter is the exception, since it lives in a static
 * field and in the preference store, so its fixture resets both around a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/MemoryPrefs.h"
#include "text/Constants.h"
#include "text/Util.h"

using engine::BigInteger;

TEST(UtilChangeMoney, MatchesTheMoneyTable) {
    struct Row {
        std::int64_t amount;
        const char* text;
    };
    // Each letter is a further factor of 1000, with two decimals at most and trailing zeros
    // dropped: 1005 / 1000 = 1.005, and the half goes up to 1.01a. The letter is picked before
    // rounding, so 999999 is 999.999a and becomes 1000a, not 1b.
    const Row rows[] = {
        {0, "0"},          {999, "999"},         {1000, "1a"},           {1001, "1a"},
        {1005, "1.01a"},   {1234, "1.23a"},      {1500, "1.5a"},         {1999, "2a"},
        {12345, "12.35a"}, {99999, "100a"},      {999999, "1000a"},      {1000000, "1b"},
        {1234567, "1.23b"}, {123456789, "123.46b"}, {2147483647, "2.15c"},
    };
    for (const Row& row : rows) EXPECT_EQ(Util::ChangeMoney(row.amount), row.text) << row.amount;
}

TEST(UtilChangeMoney, CoversThirtyDigits) {
    // The letter i stands for 10^27. This value is 999.999...i, so it rounds to 1000i by the same
    // rule as 1000a above.
    EXPECT_EQ(Util::ChangeMoney(*BigInteger::Parse("999999999999999999999999999999")), "1000i");
    EXPECT_EQ(Util::ChangeMoney(*BigInteger::Parse("123456789012345678901234567890")), "123.46i");
    EXPECT_EQ(Util::ChangeMoney(BigInteger::Pow10(27)), "1i");
    EXPECT_EQ(Util::ChangeMoney(-1234), "-1.23a");
    engine::LogCapture log;
    // 10^30 has 31 digits and lies past the last letter, so the plain digits come back and one
    // error is logged.
    EXPECT_EQ(Util::ChangeMoney(BigInteger::Pow10(30)), "1000000000000000000000000000000");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(UtilBingIntegerToUnitString, WritesEachTier) {
    struct Row {
        std::int64_t amount;
        const char* text;
    };
    // Each group of three digits gets its own letter. A group directly below the one before it is
    // padded (1005 gives 1a 005), but after a skipped zero group it is not (1000005 gives 1b 5).
    // At 10^15 the letters up to d no longer suffice and the result is empty.
    const Row rows[] = {
        {999, "999"}, {1005, "1a 005"}, {12000, "12a"}, {1234567, "1b 234a 567"}, {1000005, "1b 5"}, {2000000, "2b"},
        {1234567890123LL, "1d 234c 567b 890a 123"}, {999999999999999LL, "999d 999c 999b 999a 999"},
        {1000000000000000LL, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(Util::BingIntegerToUnitString(row.amount), row.text) << row.amount;
}

TEST(UtilText, ThousandCommaTextAndColorTag) {
    EXPECT_EQ(Util::GetThousandCommaText(0), "0");
    EXPECT_EQ(Util::GetThousandCommaText(1234567), "1,234,567");
    EXPECT_EQ(Util::GetThousandCommaText(-1234), "-1,234");
    // The magnitude 2147483648 does not fit in an int, so negating the argument as an int before
    // writing its digits would overflow.
    EXPECT_EQ(Util::GetThousandCommaText(std::numeric_limits<int>::min()), "-2,147,483,648");
    // 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex. The next case shows channels held to
    // 0..1 (2.0 gives FF, -1.0 gives 00) and the tag written even around empty text.
    EXPECT_EQ(Util::WithColorTag("Hi", {1.0f, 0.5f, 0.0f, 1.0f}), "<color=#FF8000FF>Hi</color>");
    EXPECT_EQ(Util::WithColorTag("", {2.0f, -1.0f, 0.0f, 0.0f}), "<color=#FF000000></color>");
}

TEST(UtilRounding, HalvesGoAwayFromZeroOnSevenDigits) {
    // Rounding halves to the even neighbour would give 2, -2 and 0 for these first three calls.
    EXPECT_EQ(Util::RoundToInt(2.5f), 3);
    EXPECT_EQ(Util::RoundToInt(-2.5f), -3);
    EXPECT_EQ(Util::RoundToInt(0.5f), 1);
    EXPECT_EQ(Util::RoundToInt(1.4f), 1);
    // The float 2.4999999 is 2.49999995...; at 7 digits it is 2.500000, so it rounds up.
    EXPECT_EQ(Util::RoundToInt(2.4999999f), 3);
    // The nearest float to 1.005 lies just below it, about 1.00499999. Taken to seven digits it is
    // 1.005000 again, and the half then moves away from zero.
    EXPECT_EQ(Util::Round(1.005f, 2), 1.01f);
    EXPECT_EQ(Util::Round(-1.005f, 2), -1.01f);
    EXPECT_EQ(Util::Round(2.675f, 2), 2.68f);
    EXPECT_EQ(Util::Round(2.5f, 0), 3.0f);
    EXPECT_EQ(Util::Round(1.25f, 5), 1.25f);
    EXPECT_EQ(Util::ToInt(-2.7f), -2);
    EXPECT_EQ(Util::ToInt(2.7f), 2);
}

TEST(UtilRounding, OutOfRangeInputsGiveSafeResults) {
    engine::LogCapture log;
    EXPECT_EQ(Util::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Util::RoundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Util::RoundToInt(-3e9f), std::numeric_limits<int>::min());
    // This float does fit in an int; only the step to seven digits pushes it past 2147483647, so
    // the range check has to follow that step.
    EXPECT_EQ(Util::RoundToInt(2147483520.0f), std::numeric_limits<int>::max());  // 2147484000 at 7 digits
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 4);
    // Digit counts of -1 and 29 return the value unchanged. The error count was read above, so it
    // says nothing about these calls.
    EXPECT_EQ(Util::Round(1.5f, -1), 1.5f);
    EXPECT_EQ(Util::Round(1.5f, 29), 1.5f);
    EXPECT_TRUE(std::isinf(Util::Round(std::numeric_limits<float>::infinity(), 2)));
    EXPECT_EQ(Util::ToInt(1e10f), std::numeric_limits<int>::max());
    EXPECT_EQ(Util::ToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(UtilContainers, IsSafeRangeAndMemSet) {
    const std::vector<int> list{1, 2, 3};
    const std::array<int, 2> array{1, 2};
    const int raw[4] = {};
    const std::list<int> linked{1};
    for (int i : {-1, 3}) EXPECT_FALSE(Util::IsSafeRange(list, i)) << i;
    for (int i : {0, 2}) EXPECT_TRUE(Util::IsSafeRange(list, i)) << i;
    EXPECT_FALSE(Util::IsSafeRange(array, -1));
    EXPECT_TRUE(Util::IsSafeRange(array, 1));
    EXPECT_FALSE(Util::IsSafeRange(array, 2));
    EXPECT_TRUE(Util::IsSafeRange(raw, 3));
    EXPECT_FALSE(Util::IsSafeRange(raw, 4));
    EXPECT_TRUE(Util::IsSafeRange(linked, 0));
    // A bare nullptr carries no container type, so the cast picks the overload. A null container
    // counts as having no valid index.
    EXPECT_FALSE(Util::IsSafeRange(static_cast<const std::vector<int>*>(nullptr), 0));

    std::array<int, 4> filled{};
    // Elements are assigned one by one as values, which is why the same call also works for
    // strings.
    Util::MemSet(filled, 7);
    EXPECT_EQ(filled, (std::array<int, 4>{7, 7, 7, 7}));
    std::vector<std::string> names(3);
    Util::MemSet(names, std::string("x"));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "x", "x"}));
}

TEST(UtilGeometry, DistanceAndBezier) {
    // The result stays squared: 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(Util::DistanceNoSqrt({1, 2, 3}, {4, 6, 3}), 25.0f);
    const glm::vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0}, p3{3, 2, 0};
    // At t = 0.5 the weights are 1/4, 1/2, 1/4, so x = 0.5 + 0.5 and y = 1. A t outside 0..1 is
    // held to the nearer end point, as the next two lines check.
    EXPECT_EQ(Util::bezier2(0.5f, p0, p1, p2), glm::vec3(1, 1, 0));
    EXPECT_EQ(Util::bezier2(2.0f, p0, p1, p2), p2);
    EXPECT_EQ(Util::bezier2(-1.0f, p0, p1, p2), p0);
    // The cubic weights at 0.5 are 1/8, 3/8, 3/8, 1/8: x = (3 + 6 + 3) / 8 = 1.5 and y = (6 + 2) /
    // 8 = 1.
    EXPECT_EQ(Util::bezier3(0.5f, p0, p1, p2, p3), glm::vec3(1.5f, 1.0f, 0));
    EXPECT_EQ(Util::bezier3(1.5f, p0, p1, p2, p3), p3);
    EXPECT_EQ(Constants::Vec3_One, glm::vec3(1));
    EXPECT_EQ(Constants::QuaternionIdentity * glm::vec3(1, 2, 3), glm::vec3(1, 2, 3));
}

TEST(UtilGeometry, BezierThroughSceneNodes) {
    engine::Engine engine;
    engine::Transform* parent = engine::GameObject::Create("Parent")->transform();
    parent->SetPosition({10, 0, 0});
    engine::Transform* n0 = engine::GameObject::Create("P0", parent)->transform();
    engine::Transform* n1 = engine::GameObject::Create("P1", parent)->transform();
    engine::Transform* n2 = engine::GameObject::Create("P2", parent)->transform();
    engine::Transform* n3 = engine::GameObject::Create("P3", parent)->transform();
    // The local positions repeat the points of the test above, so the expected results are the
    // same ones shifted by 10 in x.
    n0->localPosition = {0, 0, 0};
    n1->localPosition = {1, 2, 0};
    n2->localPosition = {2, 0, 0};
    n3->localPosition = {3, 2, 0};
    // World positions count: the parent's offset moves every point.
    EXPECT_EQ(Util::bezier2(0.5f, *n0, *n1, *n2), glm::vec3(11, 1, 0));
    EXPECT_EQ(Util::bezier3(0.5f, *n0, *n1, *n2, *n3), glm::vec3(11.5f, 1, 0));
}

TEST(UtilGeometry, AnglesBetweenTwoPoints) {
    // Both 0 and 360 are possible results: whole positive turns end at 360, while -720 ends at 0.
    // Callers cannot compare against only one of them.
    EXPECT_FLOAT_EQ(Util::GetNormalizedAngle(-30), 330);
    EXPECT_FLOAT_EQ(Util::GetNormalizedAngle(720), 360);
    EXPECT_FLOAT_EQ(Util::GetNormalizedAngle(360), 360);
    EXPECT_FLOAT_EQ(Util::GetNormalizedAngle(-720), 0);
    const glm::vec3 o{0, 0, 0};
    // Zero points along +y and angles grow counter-clockwise, so left is 90, down is 180 and right
    // is 270.
    EXPECT_NEAR(Util::GetZangleFromTwoPosition(o, {0, 1, 0}), 0, 1e-4);
    EXPECT_NEAR(Util::GetZangleFromTwoPosition(o, {1, 0, 0}), 270, 1e-4);
    EXPECT_NEAR(Util::GetZangleFromTwoPosition(o, {-1, 0, 0}), 90, 1e-4);
    EXPECT_NEAR(Util::GetZangleFromTwoPosition({5, 5, 0}, {5, 4, 0}), 180, 1e-4);
    // Here the plane is x and z; the height of 9 has no influence.
    EXPECT_NEAR(Util::GetYangleFromTwoPosition(o, {1, 9, 0}), 270, 1e-4);
    EXPECT_NEAR(Util::GetYangleFromTwoPosition(o, {0, 9, 1}), 0, 1e-4);
    EXPECT_NEAR(Util::GetAngleFromTwoPosition(o, {1, 0, 0}, AXIS::X_AND_Y), 270, 1e-4);
    EXPECT_NEAR(Util::GetAngleFromTwoPosition(o, {-1, 0, 0}, AXIS::X_AND_Z), 90, 1e-4);
    EXPECT_EQ(Util::GetAngleFromTwoPosition(o, {1, 0, 0}, static_cast<AXIS>(7)), 0);
}

class UtilLaunchCount : public ::testing::Test {
protected:
    // The counter is static and would carry over from another test, so it is cleared along with
    // the fresh store.
    void SetUp() override {
        engine::Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
        Util::_appLaunchCount = 0;
    }
    void TearDown() override {
        engine::Prefs::SetBackend(nullptr);
        Util::_appLaunchCount = 0;
    }
};

TEST_F(UtilLaunchCount, CountsThroughThePreferenceStore) {
    EXPECT_EQ(Util::GetAppLaunchCount(), 0);
    engine::Prefs::SetInt("app_launch_count", 10);
    EXPECT_EQ(Util::GetAppLaunchCount(), 0);  // memory only until increased in this run
    // The first increase picks up the stored 10 and makes it 11; the second makes 12. Both copies,
    // in memory and in the store, then agree.
    Util::IncreaseAppLaunchCount();
    Util::IncreaseAppLaunchCount();
    EXPECT_EQ(Util::GetAppLaunchCount(), 12);
    EXPECT_EQ(engine::Prefs::GetInt("app_launch_count"), 12);
    Util::CleastAppLaunchCount();
    EXPECT_EQ(Util::GetAppLaunchCount(), 0);
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(engine::Prefs::GetInt("app_launch_count", -1), 0);
}
