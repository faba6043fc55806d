/*
 * Builds short amount texts, rounds and converts floats, computes curve points and angles, counts
 * launches and loads assets. Both unit texts are cut from the decimal digits of the big integer,
 * not calculated by division. The float conversions test for NaN and range first, because the
 * decimal type and int casts cannot take every float. The launch count lives in the preference
 * store and in a static copy, which is set only when the count is increased or cleared.
 */
#include "text/Util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Decimal.h"
#include "engine/text/NumberFormat.h"

namespace {

// Indexed by the number of three-digit groups split off. The empty first entry only keeps the
// index free of an offset, since ChangeMoney returns earlier for zero groups.
constexpr std::array<std::string_view, 10> kMoneyUnits = {"", "a", "b", "c", "d", "e", "f", "g", "h", "i"};

// Callers pass at most three digits, so the int cannot overflow. Leading zeros are fine: "005"
// gives 5.
int ParseDigits(std::string_view digits) {
    int v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

// Formats with a pattern this file owns; a failure here is a programmer error.
std::string FormatOwn(const engine::FormatArg& value, std::string_view pattern) {
    engine::FormatResult r = engine::FormatValue(value, pattern);
    if (!r.ok()) engine::Debug::LogError(r.error);
    return r.text;
}

constexpr float kRadToDeg = 57.29578f;

}  // namespace

std::string Util::ChangeMoney(const engine::BigInteger& haveGold) {
    // The sign is taken off first because the loop below counts characters: "-100" has four and
    // would be split as if it were a thousand.
    if (haveGold.IsNegative()) return fmt::format("-{}", ChangeMoney(-haveGold));
    std::string s = haveGold.ToString();
    // Split off three-digit groups from the right while four or more digits remain. Only the
    // group directly below the leading digits is kept.
    int k = 0;
    int below = 0;
    // For "1234567" the first pass leaves "1234" with below = 567, the second leaves "1" with
    // below = 234 and k = 2, so the result is 1.234 shortened to "1.23b".
    while (s.size() >= 4) {
        below = ParseDigits(std::string_view(s).substr(s.size() - 3));
        s.resize(s.size() - 3);
        ++k;
    }
    if (k == 0) return s;
    if (k >= int(kMoneyUnits.size())) {
        engine::Debug::LogErrorFormat("ChangeMoney: {} has more digits than the unit letters cover", haveGold.ToString());
        return haveGold.ToString();
    }
    const int lead = ParseDigits(s);
    // The sum is at most 999,999, which a float holds exactly; only the division can round.
    const float v = float(lead * 1000 + below) / 1000.0f;
    return FormatOwn(v, "##.##") + std::string(kMoneyUnits[std::size_t(k)]);
}

std::string Util::BingIntegerToUnitString(const engine::BigInteger& number) {
    struct Tier {
        std::int64_t limit;
        std::size_t digits;
        const char* letter;
    };
    // Must stay in ascending order, as the first limit above the number decides the tier. `digits`
    // is how many characters are cut off the right end for the tail.
    static constexpr std::array<Tier, 4> kTiers = {{
        {1'000'000LL, 3, "a"},
        {1'000'000'000LL, 6, "b"},
        {1'000'000'000'000LL, 9, "c"},
        {1'000'000'000'000'000LL, 12, "d"},
    }};
    // Negative numbers also leave here, as plain digits without a unit.
    if (number < 1000) return number.ToString();
    for (const Tier& tier : kTiers) {
        if (number >= tier.limit) continue;
        const std::string text = number.ToString();
        const std::string head = text.substr(0, text.size() - tier.digits);
        const std::string tailText = text.substr(text.size() - tier.digits);
        // Parsing drops the leading zeros, so 1000005 has the tail "000005", which becomes 5. The
        // tail is always smaller than the number, so the recursion below ends.
        const engine::BigInteger tail = *engine::BigInteger::Parse(tailText);
        if (tail.IsZero()) return head + tier.letter;
        // The thousands keep their leading zeros; the larger tiers write their tail again.
        return head + tier.letter + " " + (tier.digits == 3 ? tailText : BingIntegerToUnitString(tail));
    }
    return "";
}

std::string Util::GetThousandCommaText(int data) {
    // A "#" placeholder writes no digit for zero, so the pattern alone would not show it.
    if (data == 0) return "0";
    return FormatOwn(data, "#,###");
}

int Util::RoundToInt(float value) {
    // NaN fails every comparison, so the range test below would let it through.
    if (std::isnan(value)) {
        engine::Debug::LogError("RoundToInt: the value is not a number; 0 is used");
        return 0;
    }
    if (std::isinf(value) || std::fabs(value) >= 2147483648.0f) {
        engine::Debug::LogErrorFormat("RoundToInt: {} lies beyond the int range", value);
        return value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    using engine::Decimal;
    // The largest float below 2^31 is 2147483520; at 7 significant digits it becomes 2147484000,
    // which no longer fits an int. That is why the conversion is still guarded after the range
    // test.
    const Decimal rounded = Decimal::Round(Decimal::FromFloat(value), 0, Decimal::Rounding::AwayFromZero);
    try {
        return rounded.ToInt32();
    } catch (const std::overflow_error&) {
        // 7 significant digits can carry a value just below 2^31 up to it.
        engine::Debug::LogErrorFormat("RoundToInt: {} lies beyond the int range", value);
        return value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
}

float Util::Round(float value, int digits) {
    using engine::Decimal;
    if (digits < 0 || digits > Decimal::kMaxScale) {
        engine::Debug::LogErrorFormat("Round: {} decimals is outside 0 to 28; the value is kept", digits);
        return value;
    }
    // The limit lies just under the largest decimal, about 7.92e28, so the conversion below stays
    // in range.
    if (!std::isfinite(value) || std::fabs(value) >= 7.9e28f) return value;
    return Decimal::Round(Decimal::FromFloat(value), digits, Decimal::Rounding::AwayFromZero).ToFloat();
}

int Util::ToInt(float value) {
    if (std::isnan(value)) return 0;
    // Casting NaN or an out-of-range float to int is undefined behaviour, so both ends are handled
    // before the cast. 2^31 is exact as a float, whereas the int maximum is not.
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    return int(value);
}

std::string Util::WithColorTag(std::string_view strVale, const engine::Color& color) {
    // Color::ToHex writes "#RRGGBBAA" with clamped, rounded channels.
    return fmt::format("<color={}>{}</color>", color.ToHex(), strVale);
}

// Gives the squared distance, so compare it with a squared radius: points 5 apart give 25.
float Util::DistanceNoSqrt(const glm::vec3& v1, const glm::vec3& v2) {
    const glm::vec3 d = v1 - v2;
    return glm::dot(d, d);
}

// Interpolates along both legs, then between the two results. At t = 0.5 this weighs the points
// 0.25, 0.5 and 0.25.
glm::vec3 Util::bezier2(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 a = p0 + (p1 - p0) * t;
    const glm::vec3 b = p1 + (p2 - p1) * t;
    return a + (b - a) * t;
}

// The same repeated interpolation with one more round: three legs, then two, then the final point.
glm::vec3 Util::bezier3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 a = p0 + (p1 - p0) * t;
    const glm::vec3 b = p1 + (p2 - p1) * t;
    const glm::vec3 c = p2 + (p3 - p2) * t;
    const glm::vec3 ab = a + (b - a) * t;
    const glm::vec3 bc = b + (c - b) * t;
    return ab + (bc - ab) * t;
}

glm::vec3 Util::bezier2(float t, const engine::Transform& p0, const engine::Transform& p1, const engine::Transform& p2) {
    return bezier2(t, p0.position(), p1.position(), p2.position());
}

glm::vec3 Util::bezier3(float t, const engine::Transform& p0, const engine::Transform& p1, const engine::Transform& p2,
                        const engine::Transform& p3) {
    return bezier3(t, p0.position(), p1.position(), p2.position(), p3.position());
}

float Util::GetNormalizedAngle(float angle) {
    // Subtracting 360 from infinity leaves infinity, so the loop below would never end.
    if (!std::isfinite(angle)) return angle;
    while (angle < 0.0f) angle += 360.0f;
    while (angle > 360.0f) angle -= 360.0f;
    return angle;
}

float Util::GetZangleFromTwoPosition(const glm::vec3& from, const glm::vec3& to) {
    // atan2 measures from the x axis; taking off 90 makes straight up the zero direction. A target
    // directly to the right gives 0 - 90 = -90, normalized to 270, and so do two equal points.
    return GetNormalizedAngle(std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg - 90.0f);
}

float Util::GetYangleFromTwoPosition(const glm::vec3& from, const glm::vec3& to) {
    return GetNormalizedAngle(std::atan2(to.z - from.z, to.x - from.x) * kRadToDeg - 90.0f);
}

float Util::GetAngleFromTwoPosition(const glm::vec3& from, const glm::vec3& to, AXIS axis) {
    switch (axis) {
        case AXIS::X_AND_Y: return GetZangleFromTwoPosition(from, to);
        case AXIS::X_AND_Z: return GetYangleFromTwoPosition(from, to);
    }
    return 0.0f;
}

void Util::IncreaseAppLaunchCount() {
    // Counts on from the stored value, not the static one, so earlier runs are included; a missing
    // key counts as 0.
    _appLaunchCount = engine::Prefs::GetInt(APP_LAUNCH_COUNT_KEY, 0) + 1;
    engine::Prefs::SetInt(APP_LAUNCH_COUNT_KEY, _appLaunchCount);
    engine::Prefs::Save();
}

int Util::GetAppLaunchCount() { return _appLaunchCount; }

void Util::CleastAppLaunchCount() {
    engine::Prefs::SetInt(APP_LAUNCH_COUNT_KEY, 0);
    engine::Prefs::Save();
    // Memory and store are both zeroed, so the next increase gives 1.
    _appLaunchCount = 0;
}

engine::Object* Util::LoadAssetObject(std::type_index type, std::string_view assetName) {
    // A loader that throws on a damaged file must not take its caller down with it.
    try {
        return engine::AssetTypes::Load(type, assetName);
    } catch (const std::exception& e) {
        // The null returned here passes through the cast in LoadAsset, so its caller sees a failed
        // load as a missing asset.
        engine::Debug::LogErrorFormat("LoadAsset: {} could not be loaded: {}", assetName, e.what());
        return nullptr;
    }
}
