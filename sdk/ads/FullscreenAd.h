#pragma once
// Internal to the SDK's ad classes: what the interstitial and the rewarded ad share. An ad
// object loads one ad at a time (AdLoad), shows it once as the simulator's full-screen overlay
// and, once destroyed, neither loads nor shows nor raises any event. `Ad` is the ad class: it
// names its format (kFormat) and its kind for the closed event's text (kKind), and adds the
// events of its own to the overlay's presentation (Present).
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdLoad.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::ads::detail {

template <class Ad>
class FullscreenAd : public std::enable_shared_from_this<Ad> {
public:
    static std::shared_ptr<Ad> Create(std::string unitId) { return std::shared_ptr<Ad>(new Ad(std::move(unitId))); }

    void LoadAd(const AdRequest& request) { AdLoad::Start(this->shared_from_this(), Ad::kFormat, request); }
    bool IsLoaded() const { return load_.loaded; }
    // Shows the loaded ad (it is used up); without one, or when it cannot be shown, the
    // failed-to-show event follows.
    void Show();
    // No event is raised after this, and the ad no longer loads or shows.
    void Destroy() {
        load_.destroyed = true;
        load_.loaded = false;
    }
    bool IsDestroyed() const { return load_.destroyed; }
    const std::string& unitId() const { return load_.unitId; }
    // The class name of the mediation adapter that served the loaded ad; "" before a load.
    const std::string& MediationAdapterClassName() const { return load_.adapter; }

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;  // the error message
    AdEvent<> OnAdOpening;
    AdEvent<std::string> OnAdFailedToShow;  // the error message
    AdEvent<std::string> OnAdClosed;        // the event's text form

protected:
    explicit FullscreenAd(std::string unitId) { load_.unitId = std::move(unitId); }

    // An event of the presentation: `fire(ad)` runs while the ad exists and has not been
    // destroyed.
    template <class Fire>
    std::function<void()> Raise(Fire fire) {
        return [weak = this->weak_from_this(), fire] {
            if (auto ad = weak.lock(); ad && !ad->IsDestroyed()) fire(*ad);
        };
    }

private:
    friend struct AdLoad;
    void LoadedHook() {}
    void FailToShow(std::string message);

    AdLoad load_;
};

}  // namespace sdk::ads::detail
