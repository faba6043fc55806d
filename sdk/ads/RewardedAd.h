#pragma once
// A rewarded ad of the SDK stand-in: load, show once, destroy. While shown it is the
// simulator's full-screen overlay; the reward is earned when its countdown ends, and the
// earned-reward event usually comes before the closed one (the simulator may send it one
// frame after, as real SDKs sometimes do). Events come from AdSimulator::Deliver.
#include <memory>
#include <string>

#include "sdk/ads/AdLoad.h"
#include "sdk/ads/AdRequest.h"

namespace sdk::ads {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> Create(std::string unitId);

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return load_.loaded; }
    // Shows the loaded ad (it is used up); without one, or when it cannot be shown, the
    // failed-to-show event follows.
    void Show();
    // No event is raised after this, and the ad no longer loads or shows.
    void Destroy();
    bool IsDestroyed() const { return load_.destroyed; }
    const std::string& unitId() const { return load_.unitId; }
    // The class name of the mediation adapter that served the loaded ad; "" before a load.
    const std::string& MediationAdapterClassName() const { return load_.adapter; }

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;  // the error message
    AdEvent<> OnAdOpening;
    AdEvent<std::string> OnAdFailedToShow;  // the error message
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<std::string> OnAdClosed;        // the event's text form

private:
    friend struct detail::AdLoad;
    explicit RewardedAd(std::string unitId) { load_.unitId = std::move(unitId); }
    void LoadedHook() {}
    void FailToShow(std::string message);

    detail::AdLoad load_;
};

}  // namespace sdk::ads
