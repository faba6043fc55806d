/*
 * Builds the surroundings an ADManager needs in a test: a configuration file in a temporary
 * directory, a fake clock, seeded random numbers and a fixed screen size. The constructor points
 * the global services at these before it creates the manager, and the destructor takes them back.
 * Frame moves the clock and the engine together, Advance repeats it until enough engine time has
 * passed, and Answers records each reward result with its frame number.
 */
#include "tests/support/AdWorld.h"

#include <fstream>

#include "ads/ADInfo.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderService.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/MobileAds.h"

namespace {

void ResetAds() {
    sdk::ads::AdSimulator::ResetForTesting();
    sdk::ads::MobileAds::ResetForTesting();
    ADInfo::Unload();
}

}  // namespace

std::string AdWorld::Config(nlohmann::json simulator, nlohmann::json patch) {
    nlohmann::json sim = {{"load", 0.1}, {"watch", 1.0}, {"item", "Jewel"}, {"amount", 5}};
    if (simulator.is_object()) sim.update(simulator);  // {} reads as null
    nlohmann::json doc = {
        {"_androidAppId", "test-app"},
        {"_androidAdUnit",
         {{"_bannerId", "live-banner"},
          {"_interstitialIds", {"live-interstitial-1", "live-interstitial-2"}},
          {"_rewardedAdIds", {"live-rewarded-1", "live-rewarded-2"}}}},
        {"_testAdUnit",
         {{"_bannerId", "test-banner"}, {"_interstitialIds", {"test-interstitial"}}, {"_rewardedAdIds", {"test-rewarded"}}}},
        {"_loadWaitingLimitTime", 8.0},
        {"_useTestAD", false},
        {"_testDeviceID", ""},
        {"simulator", sim},
    };
    // A merge patch replaces arrays whole, and a null in it removes the key.
    doc.merge_patch(patch);
    return doc.dump(1);
}

AdWorld::AdWorld(const char* adInfo, std::uint32_t seed)
    : clock(std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 9, 45, 3))) {
    // Without text no file is written. The temporary stream closes at the end of the statement, so
    // the file is complete before the manager exists.
    if (adInfo) std::ofstream(dir / "ADInfo.json") << adInfo;
    engine::Resources::SetRoot(dir.path());
    engine::Clock::SetSource(clock);
    engine::Random::InitState(seed);
    engine::Screen::SetSize(540, 960);
    ResetAds();
    engine::GameObject* go = engine::GameObject::Create("ADManager");
    manager = go->AddComponent<ADManager>();
}

AdWorld::~AdWorld() {
    // First, so that the scene's objects go while the test's clock and resources are still in
    // place.
    engine.ResetScene();
    engine::Clock::SetSource(nullptr);
    engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    ResetAds();
}

void AdWorld::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        // Before the engine's frame, so that code run in it reads the new time.
        clock->Advance(kDt);
        input.Frame();
    }
}

void AdWorld::Advance(float seconds) {
    // The small slack saves an extra frame when the summed steps end just short of the target.
    const double until = engine.time().unscaledTime + seconds - 1e-6;
    while (engine.time().unscaledTime < until) Frame();
}

ADManager::RewardCallback AdWorld::Answers::Callback() {
    // Holds this, so the Answers object has to stay in place until the last callback has run.
    return [this](RewardedAdResult result, const std::string& itemType, double amount) {
        list.push_back({result, itemType, amount, engine::Engine::Current().time().frameCount});
    };
}
