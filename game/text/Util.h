#pragma once
// Class-wide helpers: the money text that every amount shown to the player goes through,
// rounding, comma grouping, a colour tag, index guards, array fill, squared distance, Bézier
// points, angles between two points and the launch counter. Main thread only (the launch
// counter is the only state).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/text/BigInteger.h"
#include "text/AXIS.h"

class Util {
public:
    // Preference key of the launch counter.
    static constexpr std::string_view APP_LAUNCH_COUNT_KEY = "app_launch_count";
    static inline int _appLaunchCount = 0;

    // The money text: the leading one to three digits with at most two decimals taken from the
    // next group, and one unit letter ("a" to "i") per three-digit group split off:
    // 999 -> "999", 1005 -> "1.01a", 1234567 -> "1.23b", 999999 -> "1000a" (the rounding does
    // not move to the next unit). Handles up to 30 digits; a negative amount gets a '-' before
    // the text of its magnitude.
    static std::string ChangeMoney(const engine::BigInteger& haveGold);
    // Long unit text: 1005 -> "1a 005", 1234567 -> "1b 234a 567", 1000005 -> "1b 5";
    // "" from 10^15 on.
    static std::string BingIntegerToUnitString(const engine::BigInteger& number);
    // "0" for 0, otherwise the digits grouped by thousands with ",": -1234 -> "-1,234".
    static std::string GetThousandCommaText(int data);

    // Nearest whole number, halves away from zero, on the value taken to 7 significant
    // digits (so 2.5 -> 3, -2.5 -> -3). Not-a-number gives 0; values beyond the int range
    // give its nearest end (both logged).
    static int RoundToInt(float value);
    // `value` rounded to `digits` decimals (0 to 28), halves away from zero, on the value
    // taken to 7 significant digits. Other `digits`, infinities and NaN return `value`.
    static float Round(float value, int digits);
    // The fraction cut off toward zero; saturates at the int range, NaN gives 0.
    static int ToInt(float value);
    // "<color=#RRGGBBAA>text</color>", channels clamped to 0..1.
    static std::string WithColorTag(std::string_view strVale, const engine::Color& color);

    // True when `data` exists and 0 <= index < its length.
    template <std::ranges::sized_range C>
    static bool IsSafeRange(const C* data, int index) {
        return data != nullptr && index >= 0 && std::size_t(index) < std::size_t(std::ranges::size(*data));
    }
    template <std::ranges::sized_range C>
    static bool IsSafeRange(const C& data, int index) {
        return IsSafeRange(&data, index);
    }
    // Every element of `array` becomes `initValue`.
    template <class Range, class T>
    static void MemSet(Range& array, const T& initValue) {
        std::fill(std::begin(array), std::end(array), initValue);
    }

    static float DistanceNoSqrt(const glm::vec3& v1, const glm::vec3& v2);
    // Points of the quadratic and cubic Bézier curves; t is clamped to [0, 1].
    static glm::vec3 bezier2(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    static glm::vec3 bezier3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                             const glm::vec3& p3);
    // The same through the world positions of scene nodes.
    static glm::vec3 bezier2(float t, const engine::Transform& p0, const engine::Transform& p1,
                             const engine::Transform& p2);
    static glm::vec3 bezier3(float t, const engine::Transform& p0, const engine::Transform& p1,
                             const engine::Transform& p2, const engine::Transform& p3);

    // Angles in degrees in [0, 360]. The Z-angle is the rotation about the view axis that turns
    // a node's up direction towards `to`; the Y-angle the same in the x-z plane.
    static float GetZangleFromTwoPosition(const glm::vec3& from, const glm::vec3& to);
    static float GetYangleFromTwoPosition(const glm::vec3& from, const glm::vec3& to);
    // Brings an angle into [0, 360]; 360 itself stays 360.
    static float GetNormalizedAngle(float angle);
    // The Z-angle for X_AND_Y, the Y-angle for X_AND_Z, 0 for any other value.
    static float GetAngleFromTwoPosition(const glm::vec3& from, const glm::vec3& to, AXIS axis);

    // The launch counter in the preference store; each change is written through at once.
    static void IncreaseAppLaunchCount();
    static int GetAppLaunchCount();  // as held in memory: 0 until increased in this run
    static void CleastAppLaunchCount();

    // The configuration asset at resource path `assetName` ("ADInfo") as a T, made by the
    // loader registered for T with engine::AssetTypes, which owns and keeps it. Nothing when
    // T has no loader, the resource is missing, the loader fails (logged) or it gives an
    // object of another class.
    template <class T>
    static T* LoadAsset(std::string_view assetName) {
        static_assert(std::is_base_of_v<engine::Object, T>, "LoadAsset<T>: T must be an engine::Object asset type");
        return dynamic_cast<T*>(LoadAssetObject(typeid(T), assetName));
    }

private:
    static engine::Object* LoadAssetObject(std::type_index type, std::string_view assetName);
};
