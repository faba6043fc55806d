/*
 * Drives rewarded ads through SDK events, a per-frame poll and short coroutines. Awake sizes the
 * slots and RequestAD fills them. Show opens a loaded ad, or leaves Update to poll for one while
 * CheckTimeout runs alongside. SDK handlers mostly record state and start StartHandle, EndHandle
 * or FailHandle, which call the manager's callbacks some frames later. These paths share
 * _isShowing, _reloadAd and the recorded reward, so the order in which those are read and cleared
 * matters.
 */
#include "ads/ADReward.h"

#include <fmt/format.h>

#include "ads/ADInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "text/Util.h"

IDLEPARK_REGISTER_COMPONENT(ADReward, engine::Behaviour) {}

namespace {

float LoadWaitingLimit() {
    ADInfo* info = ADInfo::Instance();
    return info ? info->GetLoadWaitingLimitTime() : ADInfo::kDefaultLoadWaitingLimitTime;
}

sdk::ads::AdRequest NewRequest() {
    ADInfo* info = ADInfo::Instance();
    return info ? info->CreateAdRequest(false) : sdk::ads::AdRequest();
}

}  // namespace

// Slots start empty and nothing loads until RequestAD runs. _rewardIds and _rewardedAd must keep
// the same length, because one index is used for both.
void ADReward::Awake() {
    ADInfo* info = ADInfo::Instance();
    _rewardIds = info ? info->GetRewardID() : std::vector<std::string>();
    _rewardedAd.assign(_rewardIds.size(), nullptr);
}

void ADReward::OnDestroy() {
    OnResultCallback = nullptr;
    for (auto& ad : _rewardedAd) UnregistryCallback(ad);
}

// Refills slots that hold no loaded ad. With slot 0 loaded, slot 1 failed and slot 2 empty, slot 0
// is kept, slot 1 is destroyed and recreated, and slot 2 is created.
void ADReward::RequestAD() {
    for (size_t i = 0; i < _rewardIds.size(); ++i) {
        std::shared_ptr<sdk::ads::RewardedAd>& slot = _rewardedAd[i];
        if (slot && slot->IsLoaded()) continue;
        if (slot) {
            // Detached before Destroy, so the discarded ad can no longer call into this object.
            UnregistryCallback(slot);
            slot->Destroy();
        }
        slot = sdk::ads::RewardedAd::Create(_rewardIds[i]);
        engine::Debug::Log("@@@CreateRewardAd:" + _rewardIds[i]);
        // Handlers go on before LoadAd, so an early load result is not missed.
        RegistryCallback(slot);
        slot->LoadAd(NewRequest());
    }
}

// The lowest loaded index wins, so the order of the ids is their priority. Choosing also sets
// _lastShownIndex: with slots 1 and 2 loaded it becomes 1. When nothing is loaded, the earlier
// index stays.
std::shared_ptr<sdk::ads::RewardedAd> ADReward::GetLoadedRewardAd() {
    for (size_t i = 0; i < _rewardedAd.size(); ++i) {
        if (_rewardedAd[i] && _rewardedAd[i]->IsLoaded()) {
            _lastShownIndex = std::int32_t(i);
            engine::Debug::Log("@@" + _rewardIds[i]);
            return _rewardedAd[i];
        }
    }
    return nullptr;
}

std::string ADReward::GetLastShownAdUid() const {
    return Util::IsSafeRange(_rewardIds, _lastShownIndex) ? _rewardIds[size_t(_lastShownIndex)] : std::string();
}

std::string ADReward::AdNetworkName() const {
    // The range check must precede the cast to size_t, since the starting INT32_MIN would turn
    // into a huge index.
    if (!Util::IsSafeRange(_rewardIds, _lastShownIndex)) return "null";
    const auto& ad = _rewardedAd[size_t(_lastShownIndex)];
    if (!ad || ad->MediationAdapterClassName().empty()) return "null";
    return ad->MediationAdapterClassName();
}

bool ADReward::Show() {
    if (_isShowing) {
        engine::Debug::Log("##1");
        return false;
    }
    std::shared_ptr<sdk::ads::RewardedAd> ad = GetLoadedRewardAd();
    _isShowing = true;
    // A new request: what an earlier ad recorded must not answer it.
    _reserveCallReward = false;
    _rewardResult = false;
    // Started before ad->Show(), so the opening event finds a handle to stop.
    _timeoutChecker = StartCoroutine(CheckTimeout(_requestTimeOut));
    if (ad) {
        engine::Debug::Log("##3");
        ad->Show();
        _reloadAd = false;
        _reloadWaitingTime = 0;
        return true;
    }
    engine::Debug::Log("##2");
    RequestAD();
    _reloadAd = true;
    _reloadWaitingTime = 0;
    return false;
}

void ADReward::Update() {
    if (!_reloadAd) return;
    // Unscaled time keeps the wait running when game time is slowed or paused.
    _reloadWaitingTime += engine::Time::unscaledDeltaTime();
    engine::Debug::Log("##4");
    // Tested before the limit, so an ad that becomes ready in the last frame is still shown.
    if (std::shared_ptr<sdk::ads::RewardedAd> ad = GetLoadedRewardAd()) {
        engine::Debug::Log("##5");
        _reloadWaitingTime = 0;
        _reloadAd = false;
        ad->Show();
        return;
    }
    // The comparison is strict: with a limit of 5 and frames of 0.5 s, the wait goes on at 5.0 and
    // ends at 5.5.
    if (_reloadWaitingTime > LoadWaitingLimit()) {
        engine::Debug::Log("##6");
        _reloadAd = false;
        _reloadWaitingTime = 0;
        // The request stays in progress until its time-out, which finds no caller left.
        if (OnResultCallback) {
            engine::Debug::Log("##7");
            OnResultCallback(false, _rewardItemType, 0.0, "", _closeTime);
        }
    }
}

ADReward::PendingReward ADReward::RecordFailure() {
    // Copied before the fields are cleared, so the caller can still report the item: holding
    // "gold" and 5, it returns those and leaves "" and 0.
    PendingReward pending{_rewardItemType, _rewardItemAmount};
    _reserveCallReward = true;
    _rewardResult = false;
    _rewardItemType = "";
    _rewardItemAmount = 0;
    return pending;
}

void ADReward::StopTimeout() {
    if (_timeoutChecker) StopCoroutine(_timeoutChecker);
    _timeoutChecker = {};
}

void ADReward::EndRequest() {
    StopTimeout();
    _isShowing = false;
    _reloadAd = false;
    _reloadWaitingTime = 0;
}

engine::Coroutine ADReward::CheckTimeout(float time) {
    const engine::DateTime start = engine::Clock::Now();
    while (engine::Clock::Now().SecondsSince(start) < double(time)) co_await engine::EndOfFrame();
    // Emptied first so that StopTimeout, called through EndRequest, does not stop this very
    // coroutine before it reports.
    _timeoutChecker = {};
    const PendingReward pending = RecordFailure();
    EndRequest();  // also ends a load wait, so no ad opens for a request already answered
    if (OnResultCallback) OnResultCallback(false, pending.itemType, pending.amount, "", _closeTime);
}

void ADReward::RegistryCallback(const std::shared_ptr<sdk::ads::RewardedAd>& ad) {
    if (!ad) return;
    // The handlers capture a raw this, which is also the key for removal. An event added here
    // needs its matching Remove in UnregistryCallback, or it could fire after this object is gone.
    ad->OnAdLoaded.Add(this, [this] { HandleRewardedAdLoaded(); });
    ad->OnAdFailedToLoad.Add(this, [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
    ad->OnAdOpening.Add(this, [this] { HandleRewardedAdOpening(); });
    ad->OnAdFailedToShow.Add(this, [this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
    ad->OnUserEarnedReward.Add(this, [this](const sdk::ads::Reward& r) { HandleUserEarnedReward(r); });
    ad->OnAdClosed.Add(this, [this](const std::string& text) { HandleRewardedAdClosed(text); });
}

void ADReward::UnregistryCallback(const std::shared_ptr<sdk::ads::RewardedAd>& ad) {
    if (!ad) return;
    ad->OnAdLoaded.Remove(this);
    ad->OnAdFailedToLoad.Remove(this);
    ad->OnAdOpening.Remove(this);
    ad->OnAdFailedToShow.Remove(this);
    ad->OnUserEarnedReward.Remove(this);
    ad->OnAdClosed.Remove(this);
}

void ADReward::HandleRewardedAdLoaded() { engine::Debug::Log("HandleRewardedAdLoaded event received"); }

void ADReward::HandleRewardedAdFailedToLoad(const std::string& message) {
    // The time-out keeps running unless this failure ends the request (FailHandle).
    engine::Debug::LogError("HandleRewardedAdFailedToLoad event received with message: " + message);
    StartCoroutine(FailHandle(AdNetworkName(), true));
}

void ADReward::HandleRewardedAdOpening() {
    StopTimeout();
    engine::Debug::Log("HandleRewardedAdOpening event received");
    _startTime = engine::Clock::UtcNow();
    StartCoroutine(StartHandle(AdNetworkName()));
}

void ADReward::HandleRewardedAdFailedToShow(const std::string& message) {
    StopTimeout();
    engine::Debug::Log("HandleRewardedAdFailedToShow event received with message: " + message);
    StartCoroutine(FailHandle(AdNetworkName(), false));
}

// Only records the reward; the manager hears of it from EndHandle, once the ad has closed.
void ADReward::HandleUserEarnedReward(const sdk::ads::Reward& reward) {
    StopTimeout();
    _rewardItemType = reward.type;
    _rewardItemAmount = reward.amount;
    _reserveCallReward = true;
    _rewardResult = true;
    engine::Debug::LogFormat("HandleRewardedAdRewarded event received for {} {}", reward.amount, reward.type);
}

void ADReward::HandleRewardedAdClosed(const std::string& eventText) {
    StopTimeout();
    engine::Debug::Log("HandleRewardedAdClosed event received");
    engine::Debug::Log(eventText);
    _closeTime = engine::Clock::UtcNow();
    StartCoroutine(EndHandle(AdNetworkName()));
}

// The name is taken by value because a coroutine can outlive the caller's temporary string.
engine::Coroutine ADReward::StartHandle(std::string adNetworkName) {
    if (OnStartCallback) OnStartCallback(adNetworkName, _startTime);
    co_await engine::NextFrame();
}

engine::Coroutine ADReward::EndHandle(std::string /*adNetworkName*/) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::WaitForSecondsRealtime(0.1f);
    // An earned-reward event delivered after the close but before this point still counts.
    const bool report = _isShowing;
    // Earned and then closed gives true; closed early leaves both flags false from Show, which
    // reports a failure.
    const bool success = _reserveCallReward && _rewardResult;
    const std::string adNetworkName = AdNetworkName();  // before the reload replaces the shown slot
    _reserveCallReward = false;
    EndRequest();
    RequestAD();
    if (report && OnResultCallback) OnResultCallback(success, _rewardItemType, _rewardItemAmount, adNetworkName, _closeTime);
}

engine::Coroutine ADReward::FailHandle(std::string /*adNetworkName*/, bool fromLoad) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // A load failure fails a request that waits for a load; one whose ad is already on its way
    // to the screen goes on.
    if (fromLoad && _isShowing && !_reloadAd) co_return;
    // A load that fails with no request in progress still clears the recorded reward, but calls
    // nobody.
    const bool report = _isShowing;
    const PendingReward pending = RecordFailure();
    if (report) EndRequest();
    if (report && OnResultCallback) OnResultCallback(false, pending.itemType, pending.amount, AdNetworkName(), _closeTime);
}
