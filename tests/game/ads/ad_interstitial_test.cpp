// The interstitial behaviour: waits, results and clicks, through the simulator.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ADInterstitial.h"
#include "sdk/ads/AdSimulator.h"
#include "tests/support/AdWorld.h"

namespace {

using sdk::ads::AdSimulator;

// Follows an interstitial from request to result. The fixture takes the component that the manager
// made in its first frame and hooks its start, click and result callbacks, so that each call is
// stored as a Notice with its frame number. Tests set the simulator's delays and failures, ask for
// an ad either directly or through the manager, and compare the order, frame and time of the
// notices. Requests made through the manager also collect the answer its caller gets.
struct Notice {
    std::string what;
    bool success;
    std::string adapter;
    engine::DateTime time;
    std::int64_t frame;
};

class ADInterstitialTest : public ::testing::Test {
protected:
    ADInterstitialTest() {
        // The manager creates its interstitial during this first frame, so the component cannot be
        // fetched any earlier.
        world.Frame();
        ads = world.manager->_interstitial.Get();
        auto record = [this](const char* what) {
            return [this, what](const std::string& adapter, const engine::DateTime& t) {
                notices.push_back({what, true, adapter, t, world.engine.time().frameCount});
            };
        };
        ads->OnStartCallback = record("start");
        ads->OnClickCallback = record("click");
        // The manager's own handler is kept and called after recording. Without it the manager
        // would never hear a result, and the tests that check a caller's answer would wait in
        // vain.
        auto manager = ads->OnResultCallback;
        ads->OnResultCallback = [this, manager](bool ok, const std::string& adapter, const engine::DateTime& t) {
            notices.push_back({"result", ok, adapter, t, world.engine.time().frameCount});
            manager(ok, adapter, t);
        };
    }
    // The overrides apply on top of the current settings, so earlier changes stay in force until
    // they are named again. The parse result is used unchecked, so the text must be valid.
    void SetSimulator(const char* overrides) {
        AdSimulator::SetSettings(*sdk::ads::ParseSimulatorOverrides(overrides, AdSimulator::Settings()).settings);
    }
    std::int64_t FrameNow() const { return world.engine.time().frameCount; }

    AdWorld world;
    ADInterstitial* ads = nullptr;
    std::vector<Notice> notices;
};

TEST_F(ADInterstitialTest, ShownAtOnceThenClosedReportsAfterThreeFrames) {
    world.Advance(0.2f);
    ASSERT_TRUE(ads->IsLoaded());
    ads->Show();
    EXPECT_TRUE(AdSimulator::IsPresenting()) << "shown within the call";
    EXPECT_FALSE(ads->_waitingObject);
    world.Frame();  // opening
    const std::int64_t opened = FrameNow();
    world.Frame();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].what, "start");
    EXPECT_EQ(notices[0].frame, opened + 1) << "one frame after the opening";
    EXPECT_EQ(notices[0].adapter, "SimulatedAdapter");

    AdSimulator::PressClose();
    world.Frame();  // closed
    const std::int64_t closed = FrameNow();
    // Read before the result is reported, to show that the callback passes on the time of the
    // close and not the time three frames later.
    const engine::DateTime closeTime = ads->_closeTime;
    // Startup logged the same load message, so only a cleared log proves that the close started
    // new loads.
    world.log.Clear();
    world.Frame(3);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].what, "result");
    EXPECT_TRUE(notices[1].success);
    EXPECT_EQ(notices[1].frame, closed + 3);
    EXPECT_EQ(notices[1].time, closeTime);
    EXPECT_TRUE(world.log.Contains("@@@CreateInterstitial:live-interstitial-1")) << "new loads started";
    EXPECT_FALSE(ads->IsShowing());

    world.Advance(0.2f);
    ads->Show();
    EXPECT_TRUE(AdSimulator::IsPresenting()) << "the next request shows the next ad";
}

TEST_F(ADInterstitialTest, AShowWhileWaitingDoesNothing) {
    SetSimulator("load=1");
    // Dropping the ads loaded at startup leaves nothing to show, so the request has to wait for a
    // load.
    for (auto& ad : ads->_interstitial) ad.reset();
    ads->Show();
    const engine::CoroutineHandle wait = ads->_waitingObject;
    ASSERT_TRUE(wait);
    const int routines = world.engine.RunningRoutineCount();
    ads->Show();
    EXPECT_EQ(ads->_waitingObject, wait);
    EXPECT_EQ(world.engine.RunningRoutineCount(), routines) << "no second wait";
    ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsPresenting(); }, 2));
    EXPECT_FALSE(ads->_waitingObject);
}

TEST_F(ADInterstitialTest, ALoadFailureWhileWaitingEndsTheRequest) {
    world.Advance(0.2f);
    for (auto& ad : ads->_interstitial) ad.reset();
    SetSimulator("load=0.5");
    // The order of the settings matters. The request starts its loads with a 0.5 s delay, then the
    // first slot alone is loaded again with no fill and a 0.1 s delay, so its failure arrives
    // while the others are still loading. Fill is then restored, so that later loads could
    // succeed.
    AdWorld::Answers answers;
    world.manager->ShowInterstitial(answers.Callback(), "");
    SetSimulator("fill=0,load=0.1");
    ads->_interstitial[0]->LoadAd({});
    SetSimulator("fill=1,load=0.5");
    ASSERT_TRUE(world.FrameUntil([&] { return !notices.empty(); }));
    EXPECT_FALSE(notices[0].success);
    EXPECT_EQ(notices[0].adapter, "");
    EXPECT_TRUE(world.log.Contains("HandleFailedToReceiveAd interstitialAd event received with message: No fill"));
    EXPECT_TRUE(world.log.Contains("FailHandle인터스티셜"));
    // Two seconds are ample for the 0.5 s loads to finish. An ad arriving now must not open,
    // because its request has already failed.
    world.Advance(2);
    EXPECT_FALSE(AdSimulator::IsPresenting()) << "the wait ended with the failure";
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
}

TEST_F(ADInterstitialTest, NothingLoadingForTheWholeLimit) {
    // The load takes far longer than the wait allows, so only the time limit can end the request.
    // Checks at 7.9 s and 8.1 s bracket the eight seconds.
    SetSimulator("load=100");
    for (auto& ad : ads->_interstitial) ad.reset();
    AdWorld::Answers answers;
    world.manager->ShowInterstitial(answers.Callback(), "");
    world.Advance(7.9f);
    EXPECT_TRUE(ads->IsShowing());
    world.Advance(0.2f);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_FALSE(ads->_waitingObject);
    EXPECT_FALSE(AdSimulator::IsPresenting());
    ASSERT_EQ(answers.list.size(), 1u) << "the caller hears that nothing came";
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    SetSimulator("load=0.1");
    ads->Show();
    EXPECT_TRUE(ads->IsShowing()) << "a new request starts";
    EXPECT_TRUE(ads->_waitingObject);
}

TEST_F(ADInterstitialTest, FollowingTheAdOutReportsOneClick) {
    world.Advance(0.2f);
    ads->Show();
    world.Frame();
    // Sets the click apart from the opening by three seconds of clock time, so that reporting the
    // opening time would fail the check.
    world.clock->Advance(3);
    const engine::DateTime left = engine::Clock::UtcNow();
    ASSERT_TRUE(AdSimulator::ClickFullscreen());
    world.Frame(3);
    int clicks = 0;
    for (const Notice& n : notices)
        if (n.what == "click") {
            ++clicks;
            EXPECT_LT(std::abs(n.time.SecondsSince(left)), 0.05) << "the time of leaving";
        }
    EXPECT_EQ(clicks, 1);
}

TEST_F(ADInterstitialTest, AFailedShowEndsTheRequest) {
    world.Advance(0.2f);
    // Set only after the ad has loaded, so that the failure comes from showing it and not from
    // loading it.
    SetSimulator("showfail=1");
    ads->Show();
    world.Frame(4);
    // The failed result is the sole notice: no start is reported for an ad that never opened.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].success);
    EXPECT_FALSE(ads->IsShowing()) << "later shows are not refused for good";
}

}  // namespace
