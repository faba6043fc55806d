#pragma once
// An interstitial ad of the SDK stand-in: load, show once, destroy. While shown it is the
// simulator's full-screen overlay with a countdown and a close button; following the ad out of
// the app (a press on the panel) raises the leaving-application event. Events come from
// AdSimulator::Deliver.
#include <memory>
#include <string>

#include "sdk/ads/AdLoad.h"
#include "sdk/ads/AdRequest.h"

namespace sdk::ads {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);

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
    AdEvent<std::string> OnAdClosed;        // the event's text form
    AdEvent<> OnAdLeavingApplication;

private:
    friend struct detail::AdLoad;
    explicit InterstitialAd(std::string unitId) { load_.unitId = std::move(unitId); }
    void LoadedHook() {}
    void FailToShow(std::string message);

    detail::AdLoad load_;
};

}  // namespace sdk::ads
