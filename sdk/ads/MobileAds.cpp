/*
 * Keeps the app id and initialised flag for the process, finishing each initialisation in a
 * callback queued on AdSimulator.
 */
#include "sdk/ads/MobileAds.h"

#include "engine/core/Log.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::ads {
namespace {

struct State {
    bool initialized = false;
    std::string appId;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void MobileAds::Initialize(std::string appId, std::function<void()> onComplete) {
    if (appId.empty()) engine::Debug::LogWarning("Ads: initialised without an app id");
    S().appId = std::move(appId);
    AdSimulator::Queue([onComplete = std::move(onComplete)] {
        // Logged on the first completion only, with the id of the latest Initialize call.
        if (!S().initialized) engine::Debug::LogFormat("Ads: initialised for {} (simulated ad server)", S().appId);
        // Set before the callback runs, so onComplete already sees IsInitialized() as true.
        S().initialized = true;
        if (onComplete) onComplete();
    });
}

bool MobileAds::IsInitialized() { return S().initialized; }

const std::string& MobileAds::AppId() { return S().appId; }

void MobileAds::ResetForTesting() { S() = State{}; }

}  // namespace sdk::ads
