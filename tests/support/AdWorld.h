#pragma once
// The advertising layer, headless: an engine with an ADManager on its own root object, an ad
// configuration written to a fresh asset folder, a fake wall clock that moves with the frames
// (the rewarded ad's show time-out reads it), a seeded random generator and a log capture.
// The ad simulator starts from its defaults; the configuration's "simulator" block sets it when
// the manager starts (the first frame), and tests may change it afterwards.
//
//   AdWorld world(AdWorld::Config({{"load", 0.1}}));
//   world.Frame();                                    // start: the SDK initialises, ads load
//   AdWorld::Answers answers;
//   world.manager->ShowRewardedAd(answers.Callback());
//   world.Advance(2);
//   sdk::ads::AdSimulator::PressClose();
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ADManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TempDirectory.h"

class AdWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    // The test configuration: test mode off, two rewarded and two interstitial unit ids, a
    // banner id, the 8 s limit; `simulator` goes in as its "simulator" block (loads take 0.1 s
    // and ads run 1 s unless it says otherwise). `patch` is merged over the whole document.
    static std::string Config(nlohmann::json simulator = nlohmann::json::object(), nlohmann::json patch = nlohmann::json::object());

    // `adInfo`: the text of assets/ADInfo.json; nullptr: no configuration at all.
    explicit AdWorld(const char* adInfo, std::uint32_t seed = 1);
    explicit AdWorld(const std::string& adInfo = Config(), std::uint32_t seed = 1) : AdWorld(adInfo.c_str(), seed) {}
    ~AdWorld();
    AdWorld(const AdWorld&) = delete;
    AdWorld& operator=(const AdWorld&) = delete;

    // One frame of kDt; the wall clock moves as much.
    void Frame(int count = 1);
    // Frames until `seconds` have passed.
    void Advance(float seconds);
    // Frames (at most `limit` seconds' worth) until `done` holds; false if it never did.
    template <class F>
    bool FrameUntil(F done, float limit = 30) {
        for (int i = 0; i < int(limit / kDt) && !done(); ++i) Frame();
        return done();
    }

    // The answers a caller receives, in order.
    struct Answer {
        RewardedAdResult result;
        std::string itemType;
        double amount;
        std::int64_t frame;  // the engine's frame count when it came
    };
    struct Answers {
        std::vector<Answer> list;
        ADManager::RewardCallback Callback();
    };

    testsupport::TempDirectory dir;
    engine::LogCapture log;
    std::shared_ptr<engine::FakeClock> clock;
    engine::Engine engine;
    InputDriver input{engine, kDt};
    ADManager* manager = nullptr;
};
