#pragma once
// Loads and shows rewarded ads for ADManager. One SDK ad object (a slot) per rewarded unit id
// of the configuration, kept loaded; a show request shows the first loaded one, or waits for
// one to load (up to the configuration's load waiting limit, counted in unscaled frame time),
// while a show time-out (_requestTimeOut, on the wall clock) runs until the ad opens. The SDK's
// events become one result for the manager: success with the reward's item type and amount
// when the reward was earned before the ad closed (or within the two frames and 0.1 s after),
// failure otherwise. Results are reported only while a request is in progress (_isShowing).
//
// Each request starts with no recorded result, so an earned-reward event of an earlier ad
// never pays a later one; a request is answered with its waits stopped and its state cleared
// before the callback runs, so a callback may ask again at once.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "sdk/ads/RewardedAd.h"

class ADReward : public engine::Behaviour {
public:
    using StartCallback = std::function<void(const std::string& adNetworkName, const engine::DateTime& time)>;
    using ResultCallback = std::function<void(bool success, const std::string& itemType, double amount,
                                              const std::string& adNetworkName, const engine::DateTime& time)>;

    bool _isShowing = false;       // a show request is in progress
    bool _reloadAd = false;        // the request waits for an ad to load
    float _reloadWaitingTime = 0;  // unscaled seconds waited for a load
    std::vector<std::shared_ptr<sdk::ads::RewardedAd>> _rewardedAd;  // the slots; an entry may be empty
    bool _reserveCallReward = false;  // a result is recorded for the close
    bool _rewardResult = false;       // the recorded result: the reward was earned
    std::string _rewardItemType;
    double _rewardItemAmount = 0;
    std::vector<std::string> _rewardIds;
    std::int32_t _lastShownIndex = INT32_MIN;  // the slot last chosen for showing
    engine::DateTime _startTime;
    engine::DateTime _closeTime;
    StartCallback OnStartCallback;
    ResultCallback OnResultCallback;
    float _requestTimeOut = 8.0f;  // seconds from a show to the opening of the ad
    engine::CoroutineHandle _timeoutChecker;

    void RequestAD();
    // True when a loaded ad was shown at once; false otherwise, also while a show is in progress.
    bool Show();
    bool IsShowing() const { return _isShowing; }
    // The unit id of the slot last chosen for showing; "" before any.
    std::string GetLastShownAdUid() const;
    std::shared_ptr<sdk::ads::RewardedAd> GetLoadedRewardAd();
    void RegistryCallback(const std::shared_ptr<sdk::ads::RewardedAd>& ad);
    void UnregistryCallback(const std::shared_ptr<sdk::ads::RewardedAd>& ad);

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const sdk::ads::Reward& reward);
    void HandleRewardedAdClosed(const std::string& eventText);

    engine::Coroutine CheckTimeout(float time);
    engine::Coroutine StartHandle(std::string adNetworkName);
    engine::Coroutine EndHandle(std::string adNetworkName);
    // `fromLoad`: a load failed (it fails only a request still waiting for a load); else the
    // shown ad failed to show.
    engine::Coroutine FailHandle(std::string adNetworkName, bool fromLoad);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The adapter name of the slot last chosen, "null" when there is none.
    std::string AdNetworkName() const;
    struct PendingReward {
        std::string itemType;
        double amount = 0;
    };
    // Records a failed result for the request and clears the reward, handing back the item
    // type and amount it held.
    PendingReward RecordFailure();
    void StopTimeout();
    // Ends the request in progress: no more waiting, no time-out, not showing.
    void EndRequest();
};
