#pragma once
// Loads and shows interstitial ads for ADManager. One SDK ad object (a slot) per interstitial
// unit id of the configuration, kept loaded; a show request shows the first loaded one, waiting
// up to the configuration's load waiting limit (unscaled frame time) for one to load. Results
// are reported only while a request is in progress (_isShowing): success three frames after the
// ad closed, failure when a load fails while the request waits, when the ad fails to show, or
// when nothing has loaded within the limit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "sdk/ads/InterstitialAd.h"

class ADInterstitial : public engine::Behaviour {
public:
    using NoticeCallback = std::function<void(const std::string& adNetworkName, const engine::DateTime& time)>;
    using ResultCallback = std::function<void(bool success, const std::string& adNetworkName, const engine::DateTime& time)>;

    bool _isShowing = false;
    engine::CoroutineHandle _waitingObject;  // the wait routine while a request waits for a load
    std::vector<std::string> _interstitialIds;
    std::vector<std::shared_ptr<sdk::ads::InterstitialAd>> _interstitial;  // the slots; an entry may be empty
    std::int32_t _currentIndex = 0;
    engine::DateTime _startTime;
    engine::DateTime _clickTime;
    engine::DateTime _closeTime;
    NoticeCallback OnStartCallback;
    NoticeCallback OnClickCallback;
    ResultCallback OnResultCallback;

    void RequestAD();
    bool IsLoaded() const;
    std::shared_ptr<sdk::ads::InterstitialAd> GetLoadedInterstitialAd();
    // Starts a show request unless one is in progress or waiting.
    void Show();
    bool IsShowing() const { return _isShowing; }
    void RegistryCallback(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
    void UnregistryCallback(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdFailedToShow(const std::string& message);
    void HandleOnAdClosed(const std::string& eventText);
    void HandleOnAdLeavingApplication();

    engine::Coroutine WaitingAndShowInterstitial();
    engine::Coroutine StartHandle(std::string adNetworkName);
    engine::Coroutine ClickHandle(std::string adNetworkName);
    engine::Coroutine ResultHandle(bool result, std::string adNetworkName);
    // `fromLoad`: a load failed (it fails only a request still waiting for a load); else the
    // shown ad failed to show.
    engine::Coroutine FailHandle(bool result, std::string adNetworkName, bool fromLoad);

    void Awake() override;
    void OnDestroy() override;

private:
    std::string AdNetworkName() const;

    bool waitEnded_ = false;  // the last wait routine has run to its end
};
