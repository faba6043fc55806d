/*
 * Shows a loaded rewarded ad once and passes on its opening, reward and close. Show fills a
 * Presentation with callbacks and AdSimulator decides when each runs; refusals go through
 * FailToShow and arrive as a queued event. The reward callback is separate from the close, so a
 * listener must accept either order.
 */
#include "sdk/ads/RewardedAd.h"

#include <fmt/format.h>

namespace sdk::ads {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

void RewardedAd::LoadAd(const AdRequest& request) { detail::AdLoad::Start(shared_from_this(), AdFormat::Rewarded, request); }

void RewardedAd::FailToShow(std::string message) {
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    AdSimulator::Queue([weak, message = std::move(message)] {
        if (auto ad = weak.lock(); ad && !ad->load_.destroyed) ad->OnAdFailedToShow.Invoke(message);
    });
}

void RewardedAd::Show() {
    if (load_.destroyed) return;
    if (!load_.loaded) return FailToShow("The ad is not ready to be shown");
    // Every attempt past this point spends the ad, including a simulated failure or a refusal
    // because another ad is showing.
    load_.loaded = false;  // an ad shows once
    if (AdSimulator::Roll(AdSimulator::Settings().showFail)) return FailToShow("The ad could not be shown (simulated failure)");
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    // Each event goes to the ad while it exists and has not been destroyed.
    auto raise = [weak](auto&& fire) {
        return [weak, fire] {
            if (auto ad = weak.lock(); ad && !ad->load_.destroyed) fire(*ad);
        };
    };
    AdSimulator::Presentation p;
    p.format = AdFormat::Rewarded;
    p.unitId = load_.unitId;
    // Lets the simulator notice that the ad was released or destroyed while it was being
    // presented.
    p.alive = [weak] {
        auto ad = weak.lock();
        return ad && !ad->load_.destroyed;
    };
    p.opening = raise([](RewardedAd& ad) { ad.OnAdOpening.Invoke(); });
    // The reward is taken from the settings in force when the event is raised, so changing them
    // after Show changes what is paid.
    p.earned = raise([](RewardedAd& ad) {
        const SimulatorSettings& s = AdSimulator::Settings();
        ad.OnUserEarnedReward.Invoke(Reward{s.rewardType, s.rewardAmount});
    });
    p.closed = raise([](RewardedAd& ad) {
        ad.OnAdClosed.Invoke(fmt::format("AdClosed(rewarded, unit {}, adapter {})", ad.load_.unitId, ad.load_.adapter));
    });
    if (!AdSimulator::BeginPresentation(std::move(p))) FailToShow("Another ad is being shown");
}

void RewardedAd::Destroy() {
    load_.destroyed = true;
    load_.loaded = false;
}

}  // namespace sdk::ads
