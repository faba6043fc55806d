#pragma once
// The advertising configuration: the data asset "ADInfo" (assets/ADInfo.json). It holds the app
// ids, the groups of ad unit ids, test mode and the load waiting limit, builds every ad request,
// and carries the settings of the local ad server that stands in for the network ("simulator",
// see docs/ads.md).
//
// Init() chooses the app id and the unit group: the test units when test mode is on and no test
// device is named, the live units otherwise; with test mode on and a device named, every
// request names that device as a test device.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSimulator.h"

class ADInfo : public engine::Object {
public:
    struct ADIDGroup {
        std::string _bannerId;
        std::vector<std::string> _interstitialIds;  // in order of preference
        std::vector<std::string> _rewardedAdIds;    // in order of preference
    };

    static constexpr float kDefaultLoadWaitingLimitTime = 8.0f;

    // The asset's fields, in its order.
    std::string _androidAppId;
    std::string _iosAppId;  // kept with the asset; nothing reads it on this platform
    ADIDGroup _androidAdUnit;
    ADIDGroup _iOSAdUnit;   // kept with the asset; nothing reads it on this platform
    ADIDGroup _testAdUnit;
    float _loadWaitingLimitTime = kDefaultLoadWaitingLimitTime;  // seconds a show waits for a load
    bool _useTestAD = false;
    std::string _testDeviceID;
    sdk::ads::SimulatorSettings _simulator;  // "simulator": how the local ad server behaves
    // Chosen by Init.
    std::string _appId;
    const ADIDGroup* _targetAdGroup = nullptr;

    // The shared configuration: the resource "ADInfo", loaded on first use and kept; loaded
    // again when the held one is gone or the asset root has changed. Null (the error logged
    // once) when it is missing or bad.
    static ADInfo* Instance();

    void Init();
    const std::string& GetAppID() const { return _appId; }
    // "" before Init.
    std::string GetBannerID() const;
    // The chosen group's list itself; an empty list before Init.
    const std::vector<std::string>& GetInterstitialID() const;
    const std::vector<std::string>& GetRewardID() const;
    float GetLoadWaitingLimitTime() const { return _loadWaitingLimitTime; }
    bool UseTestAD() const { return _useTestAD; }
    const std::string& GetTestDeviceID() const { return _testDeviceID; }
    // A new request; it names the test device when test mode is on and a device id is set.
    // The flag does not change the request.
    sdk::ads::AdRequest CreateAdRequest(bool isRewardRequest = true) const;

    // The configuration in `text` (a JSON object with the fields above; missing ones keep their
    // defaults), or one line naming the field that is wrong.
    struct ParseResult {
        std::unique_ptr<ADInfo> info;
        std::string error;
        explicit operator bool() const { return info != nullptr; }
    };
    static ParseResult Parse(std::string_view text);

    // Drops the loaded configuration (and a remembered failure): the next Instance() loads it
    // again, from the current asset root.
    static void Unload();
};
