/*
 * Spends a loaded ad on one attempt to show it, handing the simulator callbacks that hold the ad
 * weakly; a failure becomes a queued event.
 */
#include "sdk/ads/FullscreenAd.h"

#include <fmt/format.h>

#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

namespace sdk::ads::detail {

template <class Ad>
void FullscreenAd<Ad>::FailToShow(std::string message) {
    AdSimulator::Queue(Raise([message = std::move(message)](Ad& ad) { ad.OnAdFailedToShow.Invoke(message); }));
}

template <class Ad>
void FullscreenAd<Ad>::Show() {
    if (load_.destroyed) return;
    if (!load_.loaded) return FailToShow("The ad is not ready to be shown");
    load_.loaded = false;  // an ad shows once
    // Rolled after loaded is cleared, so a failure here costs the ad too: retrying needs another
    // LoadAd.
    if (AdSimulator::Roll(AdSimulator::Settings().showFail)) return FailToShow("The ad could not be shown (simulated failure)");
    AdSimulator::Presentation p;
    p.format = Ad::kFormat;
    p.unitId = load_.unitId;
    p.alive = [weak = this->weak_from_this()] {
        auto ad = weak.lock();
        return ad && !ad->IsDestroyed();
    };
    p.opening = Raise([](Ad& ad) { ad.OnAdOpening.Invoke(); });
    p.closed = Raise([](Ad& ad) {
        ad.OnAdClosed.Invoke(
            fmt::format("AdClosed({}, unit {}, adapter {})", Ad::kKind, ad.unitId(), ad.MediationAdapterClassName()));
    });
    // Must come before p is moved away below: it adds the ad class's own callback.
    static_cast<Ad&>(*this).Present(p);
    if (!AdSimulator::BeginPresentation(std::move(p))) FailToShow("Another ad is being shown");
}

// The member bodies live in this source, so a new ad class needs its own instantiation here to
// link.
template class FullscreenAd<InterstitialAd>;
template class FullscreenAd<RewardedAd>;

}  // namespace sdk::ads::detail
