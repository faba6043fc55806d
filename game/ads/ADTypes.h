#pragma once
// The enumerations of the advertising layer and the callback every ad request answers.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/DateTime.h"

// How an ad request answers its caller.
enum class RewardedAdResult : std::int32_t {
    Received = 0,  // the reward is earned (a rewarded ad watched to its reward, or ad-free mode)
    Reserve = 1,   // an interstitial ran and was closed
    Failed = 2,    // no reward: closed early, not loaded, not shown, or timed out
};

enum class BannerSize : std::int32_t { _320x50 = 0, _300x250 = 1, _468x60 = 2, _728x90 = 3, Smart = 4 };

// The SDK's banner anchor positions, value for value.
enum class BannerPosition : std::int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

enum class ADType : std::int32_t { RewardedAdButNotPay = 0, RewardedAd = 1, Interstitial = 2, Banner = 3, Unknown = 4 };

const char* ToString(RewardedAdResult result);

// What the ad behaviours tell the manager: the adapter name of the ad concerned and a UTC time.
using AdNoticeCallback = std::function<void(const std::string& adNetworkName, const engine::DateTime& utcTimeStamp)>;
