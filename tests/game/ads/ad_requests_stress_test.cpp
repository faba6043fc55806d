// Thousands of ad requests against a simulator whose fill, delays and failures change at
// random: every caller is answered exactly once, and never inside its call (except in ad-free
// mode, which answers at once by design).
#include <gtest/gtest.h>

#include <random>

#include "ads/ADInfo.h"
#include "sdk/ads/AdSimulator.h"
#include "tests/support/AdWorld.h"

namespace {

using sdk::ads::AdSimulator;

struct Request {
    int answers = 0;
    bool answeredInside = false;
    bool adFree = false;
    RewardedAdResult last = RewardedAdResult::Failed;
};

class Caller {
public:
    Caller(AdWorld& world, std::mt19937& rng) : world_(world), rng_(rng) {}

    void Ask() {
        const size_t id = requests_.size();
        requests_.push_back({});
        requests_[id].adFree = world_.manager->IsAdFree();
        inside_ = true;
        auto answer = [this, id](RewardedAdResult result, const std::string&, double) { Answer(id, result); };
        if (Chance(0.85)) world_.manager->ShowRewardedAd(answer);
        else world_.manager->ShowInterstitial(answer, "stress");
        inside_ = false;
    }

    const std::vector<Request>& requests() const { return requests_; }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

private:
    void Answer(size_t id, RewardedAdResult result) {
        Request& r = requests_[id];
        ++r.answers;
        r.last = result;
        if (inside_ && !r.adFree) r.answeredInside = true;
        // Now and then a caller asks again at once, from inside its answer.
        if (Chance(0.05) && requests_.size() < kMaxRequests) Ask();
    }

public:
    static constexpr size_t kMaxRequests = 2000;

private:
    AdWorld& world_;
    std::mt19937& rng_;
    std::vector<Request> requests_;
    bool inside_ = false;
};

sdk::ads::SimulatorSettings RandomSettings(Caller& c) {
    sdk::ads::SimulatorSettings s;
    s.fill = c.Uniform(0, 1);
    s.loadError = c.Chance(0.3) ? c.Uniform(0, 0.4) : 0;
    s.loadDelay = c.Uniform(0, 3);
    s.openDelay = c.Chance(0.1) ? c.Uniform(7, 11) : c.Uniform(0, 0.5);  // some outlast the show time-out
    s.watchTime = c.Uniform(0, 3);
    s.showFail = c.Chance(0.3) ? c.Uniform(0, 0.5) : 0;
    s.lateReward = c.Uniform(0, 1);
    s.autoClose = c.Uniform(0, 4);  // the viewer always closes in the end
    s.rewardType = "Jewel";
    s.rewardAmount = 5;
    return s;
}

// Coarser frames than a game's keep the run short; the waits count frames and seconds alike.
constexpr float kDt = 0.05f;

void Tick(AdWorld& world) {
    world.clock->Advance(kDt);
    world.engine.Tick(kDt);
}

TEST(AdRequestsStress, EveryCallerIsAnsweredExactlyOnce) {
    AdWorld world;
    world.Frame();
    std::mt19937 rng(20241217);
    Caller caller(world, rng);
    ADInfo* info = ADInfo::Instance();
    ASSERT_NE(info, nullptr);

    while (caller.requests().size() < Caller::kMaxRequests) {
        if (caller.Chance(0.05)) {
            AdSimulator::SetSettings(RandomSettings(caller));
            info->_loadWaitingLimitTime = float(caller.Chance(0.5) ? 8.0 : caller.Uniform(0, 12));
        }
        if (caller.Chance(0.01)) world.manager->SetADFree(!world.manager->IsAdFree());
        caller.Ask();
        if (caller.Chance(0.2)) caller.Ask();  // two requests at once
        if (caller.Chance(0.05)) AdSimulator::PressClose();
        const int frames = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < frames; ++i) Tick(world);
        world.log.Clear();  // the waits log every frame; only the answers matter here
    }
    // Let everything in progress end: no new requests; ads load, run and close quickly.
    world.manager->SetADFree(false);
    sdk::ads::SimulatorSettings calm;
    calm.autoClose = 0.5;
    AdSimulator::SetSettings(calm);
    for (int i = 0; i < int(40 / kDt); ++i) Tick(world);

    int never = 0, twice = 0, inside = 0, received = 0;
    for (const Request& r : caller.requests()) {
        never += r.answers == 0;
        twice += r.answers > 1;
        inside += r.answeredInside;
        received += r.answers == 1 && r.last == RewardedAdResult::Received;
    }
    EXPECT_EQ(never, 0) << "callers never answered";
    EXPECT_EQ(twice, 0) << "callers answered more than once";
    EXPECT_EQ(inside, 0) << "callers answered inside their call outside ad-free mode";
    EXPECT_GT(received, 100) << "the run should pay some rewards, or it tested little";
}

}  // namespace
