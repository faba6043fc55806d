#pragma once
// An interstitial ad of the SDK stand-in: load, show once, destroy (FullscreenAd). While shown
// it is the simulator's full-screen overlay with a countdown and a close button; following the
// ad out of the app (a press on the panel) raises the leaving-application event. Events come
// from AdSimulator::Deliver.
#include "sdk/ads/FullscreenAd.h"

namespace sdk::ads {

class InterstitialAd : public detail::FullscreenAd<InterstitialAd> {
public:
    AdEvent<> OnAdLeavingApplication;

private:
    friend class detail::FullscreenAd<InterstitialAd>;
    static constexpr AdFormat kFormat = AdFormat::Interstitial;
    static constexpr const char* kKind = "interstitial";
    explicit InterstitialAd(std::string unitId) : FullscreenAd(std::move(unitId)) {}
    void Present(AdSimulator::Presentation& p) {
        p.leaving = Raise([](InterstitialAd& ad) { ad.OnAdLeavingApplication.Invoke(); });
    }
};

}  // namespace sdk::ads
