/*
 * Shows a loaded interstitial once and reports what happens through queued events. Show either
 * hands AdSimulator a Presentation whose callbacks raise the ad's events, or goes through
 * FailToShow. The callbacks hold the ad weakly, so a pending event neither keeps it alive nor
 * reaches it after Destroy.
 */
#include "sdk/ads/InterstitialAd.h"

#include <fmt/format.h>

namespace sdk::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    detail::AdLoad::Start(shared_from_this(), AdFormat::Interstitial, request);
}

void InterstitialAd::FailToShow(std::string message) {
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    AdSimulator::Queue([weak, message = std::move(message)] {
        if (auto ad = weak.lock(); ad && !ad->load_.destroyed) ad->OnAdFailedToShow.Invoke(message);
    });
}

void InterstitialAd::Show() {
    if (load_.destroyed) return;
    if (!load_.loaded) return FailToShow("The ad is not ready to be shown");
    // Cleared before the chance is drawn and before the presentation starts, so a failed attempt
    // uses the ad up too and a new load is needed.
    load_.loaded = false;  // an ad shows once
    if (AdSimulator::Roll(AdSimulator::Settings().showFail)) return FailToShow("The ad could not be shown (simulated failure)");
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    auto raise = [weak](auto&& fire) {
        return [weak, fire] {
            if (auto ad = weak.lock(); ad && !ad->load_.destroyed) fire(*ad);
        };
    };
    AdSimulator::Presentation p;
    p.format = AdFormat::Interstitial;
    p.unitId = load_.unitId;
    p.alive = [weak] {
        auto ad = weak.lock();
        return ad && !ad->load_.destroyed;
    };
    p.opening = raise([](InterstitialAd& ad) { ad.OnAdOpening.Invoke(); });
    // Unit and adapter are read when the event is raised; unit "u1" with adapter "A" gives
    // "AdClosed(interstitial, unit u1, adapter A)".
    p.closed = raise([](InterstitialAd& ad) {
        ad.OnAdClosed.Invoke(fmt::format("AdClosed(interstitial, unit {}, adapter {})", ad.load_.unitId, ad.load_.adapter));
    });
    p.leaving = raise([](InterstitialAd& ad) { ad.OnAdLeavingApplication.Invoke(); });
    if (!AdSimulator::BeginPresentation(std::move(p))) FailToShow("Another ad is being shown");
}

void InterstitialAd::Destroy() {
    load_.destroyed = true;
    load_.loaded = false;
}

}  // namespace sdk::ads
