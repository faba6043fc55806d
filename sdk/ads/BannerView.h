#pragma once
// A banner view of the SDK stand-in: made for a unit id with a size at a position, it loads an
// ad and, once loaded and while shown (views start shown), is the simulator's banner strip. A
// press on the strip opens the banner's ad: opened and leaving-application follow, and closed
// (the player is back) a frame later. Events come from AdSimulator::Deliver.
#include <memory>
#include <string>

#include "sdk/ads/AdLoad.h"
#include "sdk/ads/AdRequest.h"

namespace sdk::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return load_.loaded; }
    void Show();
    void Hide();
    bool IsVisible() const { return visible_; }
    void SetPosition(AdPosition position);
    // Takes the view off the screen for good: no event is raised after this.
    void Destroy();
    bool IsDestroyed() const { return load_.destroyed; }
    const std::string& unitId() const { return load_.unitId; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // The class name of the mediation adapter that served the loaded ad; "" before a load.
    const std::string& MediationAdapterClassName() const { return load_.adapter; }

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;  // the error message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

private:
    friend struct detail::AdLoad;
    BannerView(std::string unitId, AdSize size, AdPosition position);
    void LoadedHook() { UpdateDisplay(); }
    void UpdateDisplay();
    void Clicked();

    detail::AdLoad load_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
};

}  // namespace sdk::ads
