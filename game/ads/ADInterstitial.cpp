/*
 * Keeps one interstitial per unit id loaded and runs one show request at a time. Show() starts a
 * wait routine that opens the first loaded ad or gives up at the limit; SDK events then arrive in
 * the HandleOn methods, which start short coroutines that report to the owner's callbacks.
 * _isShowing marks the request in progress, and whichever routine ends the request clears it
 * before reporting, so later routines for the same request stay silent. _currentIndex remembers
 * the slot chosen last, from which the network name is read.
 */
#include "ads/ADInterstitial.h"

#include "ads/ADInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "text/Util.h"

IDLEPARK_REGISTER_COMPONENT(ADInterstitial, engine::Behaviour) {}

void ADInterstitial::Awake() {
    ADInfo* info = ADInfo::Instance();
    // The ids are copied once, so ADInfo::Init must have run by now: before it the list is empty,
    // and this component would have no slots to load or show. Both vectors keep the same length
    // and share their index.
    _interstitialIds = info ? info->GetInterstitialID() : std::vector<std::string>();
    _interstitial.assign(_interstitialIds.size(), nullptr);
}

void ADInterstitial::OnDestroy() {
    for (auto& ad : _interstitial) {
        if (!ad) continue;
        // The handlers capture this object, so they are removed before the ad is destroyed and the
        // component goes away.
        UnregistryCallback(ad);
        ad->Destroy();
        ad.reset();
    }
    OnStartCallback = nullptr;
    OnClickCallback = nullptr;
    OnResultCallback = nullptr;
}

void ADInterstitial::RequestAD() {
    ADInfo* info = ADInfo::Instance();
    for (size_t i = 0; i < _interstitial.size(); ++i) {
        std::shared_ptr<sdk::ads::InterstitialAd>& slot = _interstitial[i];
        // Only a loaded slot is kept. One that is still loading is also dropped and requested
        // afresh, so calling this repeatedly restarts loads under way.
        if (slot && slot->IsLoaded()) continue;
        if (slot) {
            UnregistryCallback(slot);
            slot->Destroy();
            slot.reset();
        }
        slot = sdk::ads::InterstitialAd::Create(_interstitialIds[i]);
        engine::Debug::Log("@@@CreateInterstitial:" + _interstitialIds[i]);
        // Handlers go on before the load starts, so an event raised during LoadAd is not missed.
        RegistryCallback(slot);
        slot->LoadAd(info ? info->CreateAdRequest(false) : sdk::ads::AdRequest());
    }
}

bool ADInterstitial::IsLoaded() const {
    for (const auto& ad : _interstitial)
        if (ad && ad->IsLoaded()) return true;
    return false;
}

std::shared_ptr<sdk::ads::InterstitialAd> ADInterstitial::GetLoadedInterstitialAd() {
    for (size_t i = 0; i < _interstitial.size(); ++i) {
        if (_interstitial[i] && _interstitial[i]->IsLoaded()) {
            // Picking an ad also records its slot, which AdNetworkName() reads later; call this
            // only for an ad about to be shown.
            _currentIndex = std::int32_t(i);
            engine::Debug::Log("@@" + _interstitialIds[i]);
            return _interstitial[i];
        }
    }
    return nullptr;
}

std::string ADInterstitial::AdNetworkName() const {
    if (!Util::IsSafeRange(_interstitial, _currentIndex) || !_interstitial[size_t(_currentIndex)]) return "";
    return _interstitial[size_t(_currentIndex)]->MediationAdapterClassName();
}

void ADInterstitial::Show() {
    // A refused call does nothing and reports nothing; the request in progress keeps its own
    // result.
    if (_isShowing || _waitingObject) return;
    std::shared_ptr<sdk::ads::InterstitialAd> ad = GetLoadedInterstitialAd();
    _isShowing = true;
    if (!ad) RequestAD();
    // With an ad loaded the wait ends inside StartCoroutine: its handle is kept only while it runs,
    // or every later show would find a wait that is already over.
    waitEnded_ = false;
    engine::CoroutineHandle wait = StartCoroutine(WaitingAndShowInterstitial());
    if (!waitEnded_) _waitingObject = wait;
}

engine::Coroutine ADInterstitial::WaitingAndShowInterstitial() {
    ADInfo* info = ADInfo::Instance();
    const float limit = info ? info->GetLoadWaitingLimitTime() : ADInfo::kDefaultLoadWaitingLimitTime;
    float waited = 0;
    // Unscaled time keeps the limit running while the game is paused. With a limit of 8 and frames
    // of 0.5 s, the loop gives up after 16 frames; with a limit of 0 it does not wait at all.
    while (!IsLoaded() && waited < limit) {
        waited += engine::Time::unscaledDeltaTime();
        co_await engine::EndOfFrame();
    }
    _waitingObject = {};
    waitEnded_ = true;
    if (std::shared_ptr<sdk::ads::InterstitialAd> ad = IsLoaded() ? GetLoadedInterstitialAd() : nullptr) {
        ad->Show();
        co_return;
    }
    // Nothing loaded in time: the request ends, and its caller hears that it failed.
    const bool report = _isShowing;
    // Cleared before the callback runs, so that the callback can call Show() again without being
    // refused.
    _isShowing = false;
    if (report && OnResultCallback) OnResultCallback(false, "", _closeTime);
}

void ADInterstitial::RegistryCallback(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
    if (!ad) return;
    ad->OnAdLoaded.Add(this, [this] { HandleOnAdLoaded(); });
    ad->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleOnAdFailedToLoad(m); });
    ad->OnAdOpening.Add(this, [this] { HandleOnAdOpened(); });
    ad->OnAdFailedToShow.Add(this, [this](const std::string& m) { HandleOnAdFailedToShow(m); });
    ad->OnAdClosed.Add(this, [this](const std::string& text) { HandleOnAdClosed(text); });
    ad->OnAdLeavingApplication.Add(this, [this] { HandleOnAdLeavingApplication(); });
}

void ADInterstitial::UnregistryCallback(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
    if (!ad) return;
    ad->OnAdLoaded.Remove(this);
    ad->OnAdFailedToLoad.Remove(this);
    ad->OnAdOpening.Remove(this);
    ad->OnAdFailedToShow.Remove(this);
    ad->OnAdClosed.Remove(this);
    ad->OnAdLeavingApplication.Remove(this);
}

void ADInterstitial::HandleOnAdLoaded() { engine::Debug::Log("HandleAdLoaded event received"); }

void ADInterstitial::HandleOnAdFailedToLoad(const std::string& message) {
    engine::Debug::LogError("HandleFailedToReceiveAd interstitialAd event received with message: " + message);
    // No ad was shown, so there is no network to name; _currentIndex may still point at the slot
    // of an earlier show.
    StartCoroutine(FailHandle(false, "", true));
}

void ADInterstitial::HandleOnAdOpened() {
    engine::Debug::Log("HandleAdOpened event received");
    _isShowing = true;
    _startTime = engine::Clock::UtcNow();
    StartCoroutine(StartHandle(AdNetworkName()));
}

void ADInterstitial::HandleOnAdFailedToShow(const std::string& message) {
    // Without this the request would stay in progress for good and refuse every later show.
    engine::Debug::Log("HandleFailedToShowAd interstitialAd event received with message: " + message);
    StartCoroutine(FailHandle(false, AdNetworkName(), false));
}

void ADInterstitial::HandleOnAdClosed(const std::string& eventText) {
    engine::Debug::Log("HandleAdClosed event received");
    engine::Debug::Log(eventText);
    _closeTime = engine::Clock::UtcNow();
    // The name is read now, because ResultHandle calls RequestAD() before it reports, and that may
    // replace the slot.
    StartCoroutine(ResultHandle(true, AdNetworkName()));
}

void ADInterstitial::HandleOnAdLeavingApplication() {
    engine::Debug::Log("HandleAdLeavingApplication event received");
    _clickTime = engine::Clock::UtcNow();
    StartCoroutine(ClickHandle(AdNetworkName()));
}

// The name is taken by value: the coroutine outlives the caller's temporary string, which a
// reference would leave dangling.
engine::Coroutine ADInterstitial::StartHandle(std::string adNetworkName) {
    co_await engine::NextFrame();
    if (OnStartCallback) OnStartCallback(adNetworkName, _startTime);
}

engine::Coroutine ADInterstitial::ClickHandle(std::string adNetworkName) {
    // Runs inside StartCoroutine, before the first wait, so a click is reported at once, while the
    // start of an ad is reported a frame later.
    if (OnClickCallback) OnClickCallback(adNetworkName, _clickTime);
    co_await engine::NextFrame();
}

engine::Coroutine ADInterstitial::ResultHandle(bool result, std::string adNetworkName) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Refills the slots before the caller hears the result, and also when there is no request left
    // to report.
    RequestAD();
    const bool report = _isShowing;
    _isShowing = false;
    if (report && OnResultCallback) OnResultCallback(result, adNetworkName, _closeTime);
}

engine::Coroutine ADInterstitial::FailHandle(bool result, std::string adNetworkName, bool fromLoad) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // A load failure fails a request that still waits for a load and ends that wait, so no ad
    // opens for a caller already told; an ad already on its way to the screen goes on.
    const bool waiting = bool(_waitingObject);
    // Suppose two slots fail while a request waits: the first routine to get here reports and
    // clears _isShowing, and the second finds it false. If an ad is already open, waiting is false
    // and a failed load elsewhere changes nothing; a failed show passes either way.
    const bool report = _isShowing && (!fromLoad || waiting);
    if (report) {
        if (waiting) StopCoroutine(_waitingObject);
        _waitingObject = {};
        _isShowing = false;
        if (OnResultCallback) {
            engine::Debug::Log("FailHandle인터스티셜");
            OnResultCallback(result, adNetworkName, _closeTime);
        }
    }
    engine::Debug::Log("FailHandle인터스티셜222");
}
