#pragma once
// The game's one entry to advertising: a scene singleton that survives scene changes. At start
// it chooses the configuration (ADInfo), initialises the SDK and starts loading interstitial
// and rewarded ads; it owns one behaviour per kind of ad on its own object (ADBanner,
// ADInterstitial, ADReward) and turns their raw results into a RewardedAdResult for the caller.
//
// The contract of ShowRewardedAd (and, in the same form, ShowInterstitial):
//   - ad-free mode: the callback runs at once, inside the call, with (Received, "ad_free", 1.0);
//   - otherwise the call returns at once and the callback runs exactly once, later, from the
//     frame loop: Received with the SDK's item type and amount when the reward was earned and
//     the ad closed; Failed in every other outcome (closed early, no fill, load or show failure,
//     no ad within the load waiting limit, the show time-out);
//   - a request made while another is pending takes over the ad in progress and receives its
//     result; the request it replaced is answered Failed at the next frame, so every caller
//     hears back once.
// A callback may make a new request from inside itself.
#include <functional>
#include <string>

#include "ads/ADTypes.h"
#include "core/MonoSingleton.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

class ADBanner;
class ADInterstitial;
class ADReward;

class ADManager : public MonoSingleton<ADManager> {
public:
    using RewardCallback = std::function<void(RewardedAdResult result, const std::string& itemType, double amount)>;

    bool EnableRewardAD = false;  // a flag for callers; nothing here reads it
    BannerSize _bannerSize = BannerSize::Smart;
    BannerPosition _bannerPos = BannerPosition::Top;
    bool IsInitialized = false;  // start-up has finished
    engine::Ref<ADBanner> _banner;
    engine::Ref<ADInterstitial> _interstitial;
    engine::Ref<ADReward> _adReward;
    RewardCallback _rewardCallback;        // the caller of the rewarded ad in progress
    RewardCallback _interstitialCallback;  // the caller of the interstitial in progress
    bool _isAdFree = false;
    bool _rewardOpened = false;  // the rewarded ad asked for last has opened on the screen
    std::string _bannerWhere;
    std::string _interstitialWhere;  // given with the last interstitial request

    BannerSize GetBannerSize() const { return _bannerSize; }
    void SetBannerSize(BannerSize size) { _bannerSize = size; }
    BannerPosition GetBannserPosition() const { return _bannerPos; }
    void SetBannserPosition(BannerPosition pos) { _bannerPos = pos; }
    bool IsAdFree() const { return _isAdFree; }
    // Whether the rewarded ad asked for last opened: a Failed answer after that is an ad the
    // player left early, before it is one that could not be had.
    bool RewardedAdOpened() const { return _rewardOpened; }

    void ShowRewardedAd(RewardCallback rewardcallback);
    void ShowInterstitial(RewardCallback rewardcallback, std::string appEventWhere);
    void ShowBanner(bool show);
    void CreateBanner();
    void CreateBanner(BannerSize size, BannerPosition pos);
    void SetBannerWhere(std::string where) { _bannerWhere = std::move(where); }
    const std::string& GetBannerWhere() const { return _bannerWhere; }
    void SetADFree(bool isFree);
    void SetActiveAdLog(const std::string& YorN);
    void CreateInterstitial();
    void CreateRewardAD();

    void OnRewardedAdStartCallback(const std::string& adNetworkName, const engine::DateTime& utcTimeStamp);
    void OnRewardedAdResultCallback(bool success, const std::string& itemKey, double amount, const std::string& adNetworkName,
                                    const engine::DateTime& utcTimeStamp);
    void OnBannerClickCallback(const std::string& adNetworkName, const engine::DateTime& utcTimeStamp);
    void OnInsterstitialStartCallback(const std::string& adNetworkName, const engine::DateTime& utcTimeStamp);
    void OnInsterstitialClickCallback(const std::string& adNetworkName, const engine::DateTime& utcTimeStamp);
    void OnInsterstitialResultCallback(bool success, const std::string& adNetworkName, const engine::DateTime& utcTimeStamp);

    // For a button in set-up data: asks for a rewarded ad and logs its result
    // ("ADManager: rewarded ad: Received Reward 1").
    void OnClickShowRewardedAd();

    void Awake() override;
    void Start() override;

private:
    void Init();
    // Answers a replaced caller Failed at the next frame.
    void AnswerReplaced(RewardCallback callback);
    engine::Coroutine AnswerLater(RewardCallback callback);
};
