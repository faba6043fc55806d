#pragma once
// A rewarded ad of the SDK stand-in: load, show once, destroy (FullscreenAd). While shown it is
// the simulator's full-screen overlay; the reward is earned when its countdown ends, and the
// earned-reward event usually comes before the closed one (the simulator may send it one frame
// after, as real SDKs sometimes do). Events come from AdSimulator::Deliver.
#include "sdk/ads/FullscreenAd.h"

namespace sdk::ads {

class RewardedAd : public detail::FullscreenAd<RewardedAd> {
public:
    AdEvent<Reward> OnUserEarnedReward;

private:
    friend class detail::FullscreenAd<RewardedAd>;
    static constexpr AdFormat kFormat = AdFormat::Rewarded;
    static constexpr const char* kKind = "rewarded";
    explicit RewardedAd(std::string unitId) : FullscreenAd(std::move(unitId)) {}
    void Present(AdSimulator::Presentation& p) {
        p.earned = Raise([](RewardedAd& ad) {
            const SimulatorSettings& s = AdSimulator::Settings();
            ad.OnUserEarnedReward.Invoke(Reward{s.rewardType, s.rewardAmount});
        });
    }
};

}  // namespace sdk::ads
