/*
 * Turns a banner's load state, visibility and position into the strip that AdSimulator displays.
 * Loading, showing, hiding and moving all end in UpdateDisplay, which sends either a complete
 * strip or null. A press on the strip comes back through a weak pointer to Clicked, which queues
 * the banner's events for later deliveries.
 */
#include "sdk/ads/BannerView.h"

namespace sdk::ads {

// LoadAd calls shared_from_this, which throws unless a shared_ptr already owns the view, so views
// are made only here.
std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(std::move(unitId), size, position));
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position) : size_(size), position_(position) {
    load_.unitId = std::move(unitId);
    AdSimulator::AddBanner(this);
}

BannerView::~BannerView() {
    // Destroy has already removed the view when the flag is set, so removal happens once.
    if (!load_.destroyed) AdSimulator::RemoveBanner(this);
}

void BannerView::LoadAd(const AdRequest& request) {
    detail::AdLoad::Start(shared_from_this(), AdFormat::Banner, request);
    UpdateDisplay();  // a new load takes the old ad off
}

void BannerView::Show() {
    visible_ = true;
    UpdateDisplay();
}

void BannerView::Hide() {
    visible_ = false;
    UpdateDisplay();
}

void BannerView::SetPosition(AdPosition position) {
    position_ = position;
    UpdateDisplay();
}

void BannerView::Destroy() {
    if (load_.destroyed) return;
    load_.destroyed = true;
    load_.loaded = false;
    AdSimulator::RemoveBanner(this);
}

void BannerView::UpdateDisplay() {
    if (load_.destroyed) return;
    if (!load_.loaded || !visible_) {
        AdSimulator::DisplayBanner(this, std::nullopt);
        return;
    }
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdSimulator::DisplayBanner(this, AdSimulator::BannerStrip{.size = size_,
                                                              .position = position_,
                                                              .unitId = load_.unitId,
                                                              .clicked = [weak] {
                                                                  if (auto view = weak.lock()) view->Clicked();
                                                              }});
}

void BannerView::Clicked() {
    std::weak_ptr<BannerView> weak = weak_from_this();
    auto raise = [weak](auto&& fire) {
        return [weak, fire] {
            if (auto view = weak.lock(); view && !view->load_.destroyed) fire(*view);
        };
    };
    // Opening and leaving are due at the next delivery, closed one frame later. The view is
    // checked again before each, so destroying it in an OnAdOpening handler silences the other
    // two.
    AdSimulator::Queue(raise([](BannerView& v) { v.OnAdOpening.Invoke(); }));
    AdSimulator::Queue(raise([](BannerView& v) { v.OnAdLeavingApplication.Invoke(); }));
    AdSimulator::Queue(raise([](BannerView& v) { v.OnAdClosed.Invoke(); }), 0, 2);
}

}  // namespace sdk::ads
