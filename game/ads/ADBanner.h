#pragma once
// Shows one banner through the SDK for ADManager: at most one banner view, made for the
// configuration's banner unit id with the size and position last given. Every CreateBanner
// replaces the view (and loads a new ad); the view is rebuilt 2 s (real time) after the player
// comes back from the banner's full-screen ad.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ADTypes.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "sdk/ads/BannerView.h"

class ADBanner : public engine::Behaviour {
public:
    using ClickCallback = std::function<void(const std::string& adNetworkName, const engine::DateTime& time)>;

    std::shared_ptr<sdk::ads::BannerView> _bannerView;
    sdk::ads::AdSize _size = sdk::ads::AdSize::SmartBanner();
    sdk::ads::AdPosition _adPosl = sdk::ads::AdPosition::Top;
    engine::DateTime _clickTime;
    ClickCallback OnClickCallback;

    // The SDK size of a banner size; none for a value outside the enumeration.
    static std::optional<sdk::ads::AdSize> ToAdSize(BannerSize bannerSize);

    void CreateBanner(BannerSize bannerSize, BannerPosition pos);
    void CreateBanner();
    void RequestAD();
    void SetPosition(BannerPosition pos);
    void Show(bool show);
    void SetAdFree();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    engine::Coroutine FailHandle();
    engine::Coroutine ClickHandle(std::string adNetworkName);

    void OnDestroy() override;

private:
    void Subscribe(const std::shared_ptr<sdk::ads::BannerView>& view);
    void Unsubscribe(const std::shared_ptr<sdk::ads::BannerView>& view);
    void DropView();
};
