/*
 * Starts the ad SDK, creates the ad components on its own object and routes each result to the
 * caller that is waiting for it. A show request stores its callback and passes the work to the
 * component; the component's result comes back through the OnRewardedAd and OnInsterstitial
 * methods, which take the stored callback out and run it. There is one stored callback per kind of
 * ad, so a newer request pushes the older one out through AnswerReplaced. Ad-free mode answers
 * show requests without touching the components.
 */
#include "ads/ADManager.h"

#include "ads/ADBanner.h"
#include "ads/ADInfo.h"
#include "ads/ADInterstitial.h"
#include "ads/ADReward.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "sdk/SdkEvents.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/MobileAds.h"

IDLEPARK_REGISTER_COMPONENT(ADManager, engine::Behaviour) {
    // Set-up data finds the method by this string, so renaming it here breaks the buttons that use
    // it.
    engine::Methods::Register<ADManager>("OnClickShowRewardedAd", &ADManager::OnClickShowRewardedAd);
}

const char* ToString(RewardedAdResult result) {
    switch (result) {
        case RewardedAdResult::Received: return "Received";
        case RewardedAdResult::Reserve: return "Reserve";
        case RewardedAdResult::Failed: return "Failed";
    }
    return "Unknown";
}

void ADManager::Awake() {
    MonoSingleton::Awake();
    // A second manager stops here and leaves the surviving instance's set-up alone.
    if (_instance.Get() != this) return;
    if (!gameObject()->parentObject()) engine::DontDestroyOnLoad(gameObject());
    engine::Engine::Current().Get<sdk::SdkEvents>();  // the SDK's events arrive at the start of each frame
}

void ADManager::Start() { Init(); }

void ADManager::Init() {
    // The order matters: the unit group must be chosen before the components below read their ids,
    // and the simulator is configured before the SDK starts. Without a configuration the
    // components are still created, so show requests have something to call.
    if (ADInfo* info = ADInfo::Instance()) {
        info->Init();
        // The stand-in's ad server takes its behaviour from the configuration.
        sdk::ads::AdSimulator::Configure(info->_simulator);
        sdk::ads::MobileAds::Initialize(info->GetAppID());
    }
    CreateInterstitial();
    CreateRewardAD();
    IsInitialized = true;
}

void ADManager::CreateRewardAD() {
    if (_adReward) return;
    ADReward* reward = gameObject()->AddComponent<ADReward>();
    _adReward = reward;
    reward->OnStartCallback = [this](const std::string& name, const engine::DateTime& t) { OnRewardedAdStartCallback(name, t); };
    reward->OnResultCallback = [this](bool success, const std::string& item, double amount, const std::string& name,
                                      const engine::DateTime& t) { OnRewardedAdResultCallback(success, item, amount, name, t); };
    // Called after the callbacks are set, so that no result of this first load can arrive unheard.
    reward->RequestAD();
}

void ADManager::CreateInterstitial() {
    if (_interstitial) return;
    ADInterstitial* interstitial = gameObject()->AddComponent<ADInterstitial>();
    _interstitial = interstitial;
    interstitial->OnStartCallback = [this](const std::string& name, const engine::DateTime& t) {
        OnInsterstitialStartCallback(name, t);
    };
    interstitial->OnClickCallback = [this](const std::string& name, const engine::DateTime& t) {
        OnInsterstitialClickCallback(name, t);
    };
    interstitial->OnResultCallback = [this](bool success, const std::string& name, const engine::DateTime& t) {
        OnInsterstitialResultCallback(success, name, t);
    };
    interstitial->RequestAD();
}

void ADManager::ShowRewardedAd(RewardCallback rewardcallback) {
    if (_isAdFree) {
        if (rewardcallback) rewardcallback(RewardedAdResult::Received, "ad_free", 1.0);
        return;
    }
    // If request A is pending when B arrives, A is queued for a Failed answer, B takes the stored
    // place, and the result of the ad in progress goes to B. With nothing pending the callback is
    // empty and AnswerReplaced ignores it.
    AnswerReplaced(std::move(_rewardCallback));
    _rewardCallback = std::move(rewardcallback);
    _rewardOpened = false;
    CreateRewardAD();
    _adReward->Show();
}

void ADManager::ShowInterstitial(RewardCallback rewardcallback, std::string appEventWhere) {
    if (_isAdFree) {
        if (rewardcallback) rewardcallback(RewardedAdResult::Received, "ad_free", 1.0);
        return;
    }
    _interstitialWhere = std::move(appEventWhere);
    // Does nothing when the component exists; otherwise it makes one, so a request may come before
    // Start.
    CreateInterstitial();
    _interstitial->Show();
    AnswerReplaced(std::move(_interstitialCallback));
    _interstitialCallback = std::move(rewardcallback);
}

void ADManager::AnswerReplaced(RewardCallback callback) {
    if (callback) StartCoroutine(AnswerLater(std::move(callback)));
}

engine::Coroutine ADManager::AnswerLater(RewardCallback callback) {
    // Waiting a frame keeps the replaced caller's code from running inside the new caller's
    // request. The callback is a by-value parameter, so the coroutine keeps it alive until then.
    co_await engine::NextFrame();
    callback(RewardedAdResult::Failed, "", 0.0);
}

void ADManager::CreateBanner() {
    if (!_banner) {
        ADBanner* banner = gameObject()->AddComponent<ADBanner>();
        _banner = banner;
        banner->OnClickCallback = [this](const std::string& name, const engine::DateTime& t) { OnBannerClickCallback(name, t); };
    }
    // A size outside the enumeration leaves the banner's previous size in place.
    if (std::optional<sdk::ads::AdSize> size = ADBanner::ToAdSize(_bannerSize)) _banner->_size = *size;
    // Converted by number, so BannerPosition and AdPosition must give the same value to the same
    // place.
    _banner->_adPosl = sdk::ads::AdPosition(_bannerPos);
    _banner->CreateBanner();
}

void ADManager::CreateBanner(BannerSize size, BannerPosition pos) {
    _bannerSize = size;
    _bannerPos = pos;
    CreateBanner();
}

void ADManager::ShowBanner(bool show) {
    // In ad-free mode the argument is ignored: even ShowBanner(true) hides an existing banner and
    // creates none.
    if (_isAdFree) {
        if (_banner) {
            _banner->Show(false);
            _banner->SetAdFree();
        }
        return;
    }
    if (show) {
        // Every show builds a new view and loads a new ad, so calling this often costs requests;
        // hiding keeps the component.
        CreateBanner();
        _banner->Show(true);
    } else if (_banner) {
        _banner->Show(false);
    }
}

void ADManager::SetADFree(bool isFree) {
    // Set first, because ShowBanner reads it. SetADFree(true) thus takes the ad-free branch and
    // hides the banner, while SetADFree(false) calls ShowBanner(true) and puts up a new banner
    // even if none was there before.
    _isAdFree = isFree;
    ShowBanner(!isFree);
}

void ADManager::SetActiveAdLog(const std::string& /*YorN*/) {}

void ADManager::OnRewardedAdStartCallback(const std::string&, const engine::DateTime&) { _rewardOpened = true; }

void ADManager::OnRewardedAdResultCallback(bool success, const std::string& itemKey, double amount, const std::string&,
                                           const engine::DateTime&) {
    if (!_rewardCallback) return;
    RewardCallback callback = std::move(_rewardCallback);  // dropped before it runs: it may ask again
    // A moved-from std::function has no specified state, so it is emptied explicitly; the check
    // above then drops a second result for the same request.
    _rewardCallback = nullptr;
    callback(success ? RewardedAdResult::Received : RewardedAdResult::Failed, itemKey, amount);
}

void ADManager::OnBannerClickCallback(const std::string&, const engine::DateTime&) {}

void ADManager::OnInsterstitialStartCallback(const std::string&, const engine::DateTime&) {}

void ADManager::OnInsterstitialClickCallback(const std::string&, const engine::DateTime&) {}

void ADManager::OnInsterstitialResultCallback(bool success, const std::string&, const engine::DateTime&) {
    if (!_interstitialCallback) return;
    RewardCallback callback = std::move(_interstitialCallback);
    _interstitialCallback = nullptr;
    // A completed interstitial answers Reserve with no item and amount 0, unlike a rewarded ad's
    // Received. A caller of ShowInterstitial gets Received only in ad-free mode.
    callback(success ? RewardedAdResult::Reserve : RewardedAdResult::Failed, "", 0.0);
}

void ADManager::OnClickShowRewardedAd() {
    // In ad-free mode this logs at once, inside the click, with item "ad_free" and amount 1.
    ShowRewardedAd([](RewardedAdResult result, const std::string& itemType, double amount) {
        engine::Debug::LogFormat("ADManager: rewarded ad: {} {} {}", ToString(result), itemType, amount);
    });
}
