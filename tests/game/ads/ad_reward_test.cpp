// The rewarded-ad behaviour: its slots, waits, time-out and results, through the simulator.
#include <gtest/gtest.h>

#include "ads/ADReward.h"
#include "sdk/ads/AdSimulator.h"
#include "tests/support/AdWorld.h"

namespace {

using sdk::ads::AdSimulator;

// One raw report from the rewarded behaviour, stamped with the frame it arrived on. Tests hold
// these against `answers`, what the manager passed on: a single show may report twice here and
// still give one answer there.
struct Result {
    bool success;
    std::string itemType;
    double amount;
    std::string adapter;
    std::int64_t frame;
};

// The manager's world, with the rewarded behaviour's raw results recorded as well.
class ADRewardTest : public ::testing::Test {
protected:
    // One frame runs before the behaviour is fetched from the manager. The manager's own callback
    // is copied first and then wrapped, so a report is recorded and still reaches the manager;
    // without the forwarding call, `answers` would stay empty in every test that waits for one.
    explicit ADRewardTest(const std::string& config = AdWorld::Config()) : world(config) {
        world.Frame();
        reward = world.manager->_adReward.Get();
        auto manager = reward->OnResultCallback;
        reward->OnResultCallback = [this, manager](bool ok, const std::string& type, double amount, const std::string& adapter,
                                                   const engine::DateTime& t) {
            results.push_back({ok, type, amount, adapter, world.engine.time().frameCount});
            manager(ok, type, amount, adapter, t);
        };
    }
    // The current settings go in as the base for the overrides. That is why a test that set fill=0
    // spells out fill=1 afterwards instead of just naming a new load time.
    void SetSimulator(const char* overrides) {
        AdSimulator::SetSettings(*sdk::ads::ParseSimulatorOverrides(overrides, AdSimulator::Settings()).settings);
    }

    AdWorld world;
    ADReward* reward = nullptr;
    std::vector<Result> results;
    AdWorld::Answers answers;
};

TEST_F(ADRewardTest, ShowWithALoadedAd) {
    // The slots begin loading when the world starts, so this short wait is what makes the show
    // below take the loaded path.
    world.Advance(0.2f);
    EXPECT_EQ(reward->GetLastShownAdUid(), "") << "before any show";
    world.manager->ShowRewardedAd(answers.Callback());
    EXPECT_TRUE(world.log.Contains("##3"));
    EXPECT_EQ(reward->GetLastShownAdUid(), "live-rewarded-1");
    EXPECT_TRUE(reward->IsShowing());
    EXPECT_TRUE(reward->_timeoutChecker);
    world.Frame();
    ASSERT_TRUE(AdSimulator::IsOpen());
    EXPECT_FALSE(reward->_timeoutChecker) << "the opening stops the time-out";
    world.clock->Advance(20);  // the time-out would have run out by now
    // Watching for 1.2 s is long enough to earn the reward. Tests that want an unpaid ad close it
    // after 0.3 s instead.
    world.Advance(1.2f);
    AdSimulator::PressClose();
    // The result is held back for a moment after the close. Three frames are still too few, and
    // the further 0.1 s below completes the wait.
    world.Frame(3);
    EXPECT_TRUE(results.empty()) << "two frames and 0.1 s after the close";
    world.Advance(0.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].itemType, "Jewel");
    EXPECT_EQ(results[0].amount, 5);
    EXPECT_EQ(results[0].adapter, "SimulatedAdapter");
    EXPECT_FALSE(reward->IsShowing());
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Info, "HandleRewardedAdRewarded event received for 5 Jewel"), 1);
}

TEST_F(ADRewardTest, WithoutALoadedAdItWaitsAndShowsTheFirstOneThatLoads) {
    SetSimulator("load=1");
    for (auto& ad : reward->_rewardedAd) ad.reset();  // nothing loaded, nothing loading
    EXPECT_FALSE(reward->Show());
    EXPECT_TRUE(world.log.Contains("##2"));
    EXPECT_TRUE(reward->_reloadAd);
    ASSERT_TRUE(reward->_rewardedAd[0]) << "loads started";
    // The load and the show fall on the same frame, so the wait also ends when _reloadAd clears.
    // If the ad loaded without being shown, the wait would end on IsLoaded and the next check
    // would fail.
    ASSERT_TRUE(world.FrameUntil([&] { return reward->_rewardedAd[0]->IsLoaded() || !reward->_reloadAd; }));
    EXPECT_FALSE(reward->_reloadAd) << "shown on the frame its load completed";
    EXPECT_TRUE(world.log.Contains("##5"));
    world.Frame();
    EXPECT_TRUE(AdSimulator::IsOpen());
}

TEST_F(ADRewardTest, NoAdWithinTheLimitIsOneFailure) {
    SetSimulator("load=100");
    // RequestAD leaves loaded slots alone, so this has to come before the first loads finish; the
    // constructor has run just one frame. With load=100 neither slot can fill while the test runs.
    world.manager->_adReward->RequestAD();  // replace the loaded ads with slow ones
    world.manager->ShowRewardedAd(answers.Callback());
    // 7.9 s gives no answer and 8.2 s gives one, which brackets a limit of about eight seconds.
    world.Advance(7.9f);
    EXPECT_TRUE(answers.list.empty());
    world.Advance(0.3f);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    // This extra second lets the second limit run out as well: two raw results, one answer to the
    // caller.
    world.Advance(1);
    EXPECT_EQ(results.size(), 2u) << "both limits report";
    EXPECT_EQ(answers.list.size(), 1u) << "the manager passes on only the first";
    EXPECT_FALSE(reward->IsShowing());
}

TEST_F(ADRewardTest, ALoadFailureWhileWaitingFailsAfterThreeFramesAndNoAdOpensLater) {
    SetSimulator("load=0.5");
    world.Advance(0.2f);
    for (auto& ad : reward->_rewardedAd) ad.reset();
    world.manager->ShowRewardedAd(answers.Callback());  // waits; both slots load anew
    // A load keeps the settings that were in force when it started. Slot 0 therefore fails after
    // 0.1 s while slot 1 still fills at 0.5 s, and the settings that follow apply to later loads.
    SetSimulator("fill=0,load=0.1");
    reward->_rewardedAd[0]->LoadAd({});  // this one fails, before the other one loads
    SetSimulator("fill=1,load=0.5");
    const std::int64_t start = world.engine.time().frameCount;
    ASSERT_TRUE(world.FrameUntil([&] { return !results.empty(); }));
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Error, "HandleRewardedAdFailedToLoad event received with message: No fill"), 1);
    const std::int64_t failedAt = world.engine.time().frameCount;
    EXPECT_GT(failedAt - start, 3);
    // Two seconds is well past the 0.5 s that slot 1 needs, so its ad has had time to load, and to
    // open if the wait had not been cancelled.
    world.Advance(2);
    EXPECT_FALSE(AdSimulator::IsPresenting()) << "the other slot's ad is not shown to nobody";
    ASSERT_EQ(answers.list.size(), 1u);
}

TEST_F(ADRewardTest, ABackgroundLoadFailureBeforeAShow) {
    // With nothing loaded the request fails; with an ad on its way the ad goes on.
    for (bool loadedAd : {false, true}) {
        AdWorld::Answers a;
        results.clear();
        world.Advance(0.2f);
        // In the first pass slot 1 is emptied, so the failed reload of slot 0 leaves nothing to
        // show. In the second pass slot 1 keeps its loaded ad, and the same failure must not spoil
        // the show.
        if (!loadedAd) reward->_rewardedAd[1].reset();
        SetSimulator("fill=0,load=0");
        reward->_rewardedAd[0]->LoadAd({});
        world.Frame();  // the failure arrives
        SetSimulator("fill=1,load=0.1");
        world.manager->ShowRewardedAd(a.Callback());
        if (!loadedAd) {
            world.Frame(3);
            ASSERT_EQ(a.list.size(), 1u) << "failed by the earlier load failure";
            EXPECT_EQ(a.list[0].result, RewardedAdResult::Failed);
        } else {
            ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsOpen(); }));
            world.Advance(1.2f);
            AdSimulator::PressClose();
            world.Advance(0.5f);
            ASSERT_EQ(a.list.size(), 1u);
            EXPECT_EQ(a.list[0].result, RewardedAdResult::Received) << "the ad the player watched pays";
        }
        world.Advance(1);
        // Refills the slots for the next pass, which counts on slot 1 being loaded after its
        // opening 0.2 s.
        reward->RequestAD();
    }
}

TEST_F(ADRewardTest, RequestADKeepsLoadedSlots) {
    world.Advance(0.2f);
    auto loaded = reward->_rewardedAd[0];
    SetSimulator("load=5");
    reward->_rewardedAd[1]->LoadAd({});  // now loading, not loaded
    auto loading = reward->_rewardedAd[1];
    // Clearing the log here leaves just the creation lines of the RequestAD below. Slots count
    // from 0 and ad names from 1, so replacing _rewardedAd[1] logs live-rewarded-2, and the second
    // count shows that slot 0 logged nothing.
    world.log.Clear();
    reward->RequestAD();
    EXPECT_EQ(reward->_rewardedAd[0], loaded);
    EXPECT_NE(reward->_rewardedAd[1], loading) << "a slot still loading is replaced by a fresh load";
    EXPECT_EQ(world.log.Count(engine::LogLevel::Info, "@@@CreateRewardAd:live-rewarded-2"), 1);
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Info, "@@@CreateRewardAd:"), 1);
}

TEST_F(ADRewardTest, AnEarnedEventAfterTheEndDoesNotPayTheNextAd) {
    world.Advance(0.2f);
    world.manager->ShowRewardedAd(answers.Callback());
    // Closing after 0.3 s is too early to earn anything, so this show ends as Failed before the
    // late event is sent by hand.
    world.Advance(0.3f);
    AdSimulator::PressClose();
    world.Advance(0.5f);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    reward->HandleUserEarnedReward({"Jewel", 5});  // an SDK's late word about the ad just closed
    world.Advance(0.3f);
    AdWorld::Answers next;
    world.manager->ShowRewardedAd(next.Callback());
    world.Advance(0.3f);
    // The second ad is closed just as early. Had the late event left an earned mark behind, this
    // show would come back as Received.
    AdSimulator::PressClose();  // closed before its own reward
    world.Advance(0.5f);
    ASSERT_EQ(next.list.size(), 1u);
    EXPECT_EQ(next.list[0].result, RewardedAdResult::Failed);
}

TEST_F(ADRewardTest, AnAdThatOpensAfterTheTimeOutPaysNobody) {
    world.Advance(0.2f);
    // The ad opens after 9 s but the show gives up at about 8 s. At 8.1 s the failure is already
    // reported and the ad is still to come.
    SetSimulator("open=9");
    world.manager->ShowRewardedAd(answers.Callback());
    world.Advance(8.1f);
    ASSERT_EQ(answers.list.size(), 1u) << "the show time-out";
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    EXPECT_FALSE(reward->IsShowing());
    ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsOpen(); }));
    // Long enough to earn the reward in an ordinary show, yet both counts must stay at the one
    // failure already given.
    world.Advance(1.2f);
    AdSimulator::PressClose();
    world.Advance(0.5f);
    EXPECT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ADRewardTest, AFailedShowFails) {
    world.Advance(0.2f);
    SetSimulator("showfail=1");
    world.manager->ShowRewardedAd(answers.Callback());
    world.Frame(4);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    EXPECT_TRUE(world.log.Contains("HandleRewardedAdFailedToShow event received with message: "));
    EXPECT_FALSE(reward->IsShowing());
}

}  // namespace
