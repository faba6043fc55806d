/*
 * Owns at most one banner view and turns its events into log lines, a delayed rebuild and a click
 * callback. A banner is made by dropping the old view, creating one from the stored size and
 * position, subscribing to it and requesting an ad. Closing the ad starts a coroutine that builds
 * a new banner; leaving the application stamps the time and reports the click. The null state of
 * `_bannerView` is what the other methods test to learn whether a banner exists.
 */
#include "ads/ADBanner.h"

#include "ads/ADInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ADBanner, engine::Behaviour) {}

namespace {
constexpr const char* kNoBanner = "Banner is null.";
}

std::optional<sdk::ads::AdSize> ADBanner::ToAdSize(BannerSize bannerSize) {
    switch (bannerSize) {
        case BannerSize::_320x50: return sdk::ads::AdSize::Banner();
        case BannerSize::_300x250: return sdk::ads::AdSize::MediumRectangle();
        case BannerSize::_468x60: return sdk::ads::AdSize::IABBanner();
        case BannerSize::_728x90: return sdk::ads::AdSize::Leaderboard();
        case BannerSize::Smart: return sdk::ads::AdSize::SmartBanner();
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer;
    // CreateBanner then keeps the size it had.
    return std::nullopt;
}

void ADBanner::OnDestroy() {
    // The view's handlers capture `this`, so they must be removed before the component goes away.
    DropView();
    OnClickCallback = nullptr;
}

void ADBanner::CreateBanner(BannerSize bannerSize, BannerPosition pos) {
    if (std::optional<sdk::ads::AdSize> size = ToAdSize(bannerSize)) _size = *size;
    _adPosl = sdk::ads::AdPosition(pos);
    CreateBanner();
}

void ADBanner::CreateBanner() {
    DropView();
    ADInfo* info = ADInfo::Instance();
    const std::string unitId = info ? info->GetBannerID() : std::string();
    _bannerView = sdk::ads::BannerView::Create(unitId, _size, _adPosl);
    engine::Debug::Log("@@@CreateBanner:" + unitId);
    // Subscribing comes before the request, so a result raised during LoadAd itself still reaches
    // the handlers.
    Subscribe(_bannerView);
    RequestAD();
}

void ADBanner::RequestAD() {
    if (!_bannerView) {
        engine::Debug::LogError(kNoBanner);
        return;
    }
    ADInfo* info = ADInfo::Instance();
    _bannerView->LoadAd(info ? info->CreateAdRequest() : sdk::ads::AdRequest());
}

void ADBanner::SetPosition(BannerPosition pos) {
    if (!_bannerView) {
        engine::Debug::LogError(kNoBanner);
        return;
    }
    // Stored as well as applied, so that a rebuild through CreateBanner() puts the new view in the
    // same place. Without a view the position is not stored.
    _adPosl = sdk::ads::AdPosition(pos);
    _bannerView->SetPosition(_adPosl);
}

void ADBanner::Show(bool show) {
    if (!_bannerView) {
        engine::Debug::LogError(kNoBanner);
        return;
    }
    if (show) _bannerView->Show();
    else _bannerView->Hide();
}

void ADBanner::SetAdFree() { DropView(); }

void ADBanner::DropView() {
    if (!_bannerView) return;
    // Handlers go first, so an event raised by Destroy() cannot reach them; a close event would
    // otherwise start a rebuild of the banner being dropped.
    Unsubscribe(_bannerView);
    _bannerView->Destroy();
    _bannerView.reset();
}

void ADBanner::Subscribe(const std::shared_ptr<sdk::ads::BannerView>& view) {
    view->OnAdLoaded.Add(this, [this] { HandleOnAdLoaded(); });
    view->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleOnAdFailedToLoad(m); });
    view->OnAdOpening.Add(this, [this] { HandleOnAdOpened(); });
    view->OnAdClosed.Add(this, [this] { HandleOnAdClosed(); });
    view->OnAdLeavingApplication.Add(this, [this] { HandleOnAdLeavingApplication(); });
}

void ADBanner::Unsubscribe(const std::shared_ptr<sdk::ads::BannerView>& view) {
    view->OnAdLoaded.Remove(this);
    view->OnAdFailedToLoad.Remove(this);
    view->OnAdOpening.Remove(this);
    view->OnAdClosed.Remove(this);
    view->OnAdLeavingApplication.Remove(this);
}

void ADBanner::HandleOnAdLoaded() { engine::Debug::Log("HandleAdLoaded event received"); }

void ADBanner::HandleOnAdFailedToLoad(const std::string& message) {
    engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
}

void ADBanner::HandleOnAdOpened() { engine::Debug::Log("HandleAdOpened event received"); }

void ADBanner::HandleOnAdClosed() {
    engine::Debug::Log("HandleAdClosed event received");
    StartCoroutine(FailHandle());
}

void ADBanner::HandleOnAdLeavingApplication() {
    engine::Debug::Log("HandleAdLeavingApplication event received");
    // Taken before the coroutine starts, because ClickHandle reads the time from the member.
    _clickTime = engine::Clock::UtcNow();
    StartCoroutine(ClickHandle(_bannerView ? _bannerView->MediationAdapterClassName() : std::string()));
}

engine::Coroutine ADBanner::FailHandle() {
    // The banner can be dropped or replaced during these 2 seconds, so the view has to be tested
    // after the wait, not before it.
    co_await engine::WaitForSecondsRealtime(2.0f);
    // Not when the banner was removed meanwhile (ad-free mode): that would bring it back.
    if (_bannerView) CreateBanner();
}

// The name is taken by value so that the coroutine owns its copy; the caller passes a temporary.
engine::Coroutine ADBanner::ClickHandle(std::string adNetworkName) {
    if (OnClickCallback) OnClickCallback(adNetworkName, _clickTime);
    // Nothing is left to do after the wait, but without a co_await this function would not be a
    // coroutine.
    co_await engine::NextFrame();
}
