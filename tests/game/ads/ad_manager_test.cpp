// The ad manager's contract with its callers, driven through the ad simulator.
#include <gtest/gtest.h>

#include "ads/ADBanner.h"
#include "ads/ADInterstitial.h"
#include "ads/ADReward.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/MobileAds.h"
#include "tests/support/AdWorld.h"

namespace {

using sdk::ads::AdSimulator;

// Waits for the rewarded ad to open, lets it run `watch` seconds and closes it.
void WatchAndClose(AdWorld& world, float watch) {
    // An ASSERT here leaves only this helper. The calling test carries on, so a failure may be
    // followed by further ones from its own checks.
    ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsOpen(); })) << "no ad opened";
    world.Advance(watch);
    ASSERT_TRUE(AdSimulator::PressClose());
}

TEST(ADManagerStart, ChoosesTheConfigurationInitialisesAndLoads) {
    // Building the world does not start the manager; its first frame does. The second frame below
    // gives the ad SDK time to finish its own initialisation.
    AdWorld world;
    EXPECT_FALSE(world.manager->IsInitialized);
    world.Frame();
    EXPECT_TRUE(world.manager->IsInitialized);
    ASSERT_TRUE(world.manager->_adReward);
    ASSERT_TRUE(world.manager->_interstitial);
    EXPECT_FALSE(world.manager->_banner) << "the banner is made on the first banner request";
    EXPECT_EQ(sdk::ads::MobileAds::AppId(), "test-app");
    world.Frame();
    EXPECT_TRUE(sdk::ads::MobileAds::IsInitialized());
    EXPECT_EQ(world.manager->_adReward->_rewardIds, (std::vector<std::string>{"live-rewarded-1", "live-rewarded-2"}));
    // Two units of each kind make four requests. A banner request would make it five, so this also
    // shows that none is sent at startup.
    EXPECT_EQ(AdSimulator::Requests().size(), 4u) << "both interstitial and both rewarded units load";
    EXPECT_EQ(AdSimulator::Settings().rewardType, "Jewel") << "the server takes the configuration's settings";
}

TEST(ADManagerStart, ATestDeviceIsNamedInEveryRequestItMakes) {
    // The first argument of Config changes simulator settings and the second changes fields of the
    // ad configuration.
    AdWorld world(AdWorld::Config({}, {{"_useTestAD", true}, {"_testDeviceID", "device-7"}}));
    world.Frame();
    world.manager->ShowBanner(true);
    world.Advance(0.2f);
    // A null callback is allowed: outside ad-free mode the ad still runs, only nobody is told the
    // result.
    world.manager->ShowRewardedAd(nullptr);
    ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsOpen(); }));
    AdSimulator::PressClose();
    world.Advance(0.5f);  // the close reloads the shown slot
    // Four loads at startup, one for the banner and one for the reload after the close make six.
    // The check guards the loop below against passing on too few requests.
    ASSERT_GE(AdSimulator::Requests().size(), 6u);
    for (const sdk::ads::RecordedRequest& r : AdSimulator::Requests()) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "live-".
        EXPECT_EQ(r.unitId.rfind("live-", 0), 0u) << r.unitId << ": a named device gets the live units";
        EXPECT_EQ(r.testDevices, std::vector<std::string>{"device-7"}) << r.unitId;
    }
}

TEST(ADManagerContract, AdFreeAnswersOnceInsideTheCall) {
    AdWorld world;
    world.Frame();
    world.manager->SetADFree(true);
    AdWorld::Answers pending, rewarded, interstitial;
    // Planted directly to stand for a request already in progress. An ad-free answer must go to
    // the new caller without using up or replacing this one.
    world.manager->_rewardCallback = pending.Callback();
    world.manager->ShowRewardedAd(rewarded.Callback());
    world.manager->ShowInterstitial(interstitial.Callback(), "lobby");
    for (AdWorld::Answers* a : {&rewarded, &interstitial}) {
        // No frame has run since the requests, so the answers can only have come from inside the
        // calls.
        ASSERT_EQ(a->list.size(), 1u) << "before the call returned";
        EXPECT_EQ(a->list[0].result, RewardedAdResult::Received);
        EXPECT_EQ(a->list[0].itemType, "ad_free");
        EXPECT_EQ(a->list[0].amount, 1.0);
    }
    EXPECT_TRUE(world.manager->_rewardCallback) << "the pending callback is left alone";
    world.manager->ShowRewardedAd(nullptr);  // no callback: nothing at all
    // Three seconds without an ad or a second answer show that the ad-free path left nothing
    // running.
    world.Advance(3);
    EXPECT_FALSE(AdSimulator::IsPresenting()) << "no ad opens";
    EXPECT_EQ(rewarded.list.size(), 1u);
    EXPECT_EQ(interstitial.list.size(), 1u);
    EXPECT_TRUE(pending.list.empty());
    EXPECT_EQ(world.manager->_interstitialWhere, "") << "ad-free returns before anything is stored";
}

TEST(ADManagerContract, RewardedOutcomes) {
    struct Case {
        const char* name;
        float watch;  // seconds the ad runs before the close (the reward needs 1 s)
        double late;  // chance that the earned event follows the close
        RewardedAdResult result;
    };
    // The chance of a late event is either 0 or 1, so each case runs the same way every time.
    // Closing at 0.5 s misses the one second needed for the reward, while 1.2 s earns it. In the
    // last case the close is seen before the reward, so a manager that reported failure at the
    // close would be wrong.
    const Case cases[] = {
        {"closed before the reward", 0.5f, 0, RewardedAdResult::Failed},
        {"earned, then closed", 1.2f, 0, RewardedAdResult::Received},
        {"earned, told a frame after the close", 1.2f, 1, RewardedAdResult::Received},
    };
    for (const Case& c : cases) {
        AdWorld world(AdWorld::Config({{"late", c.late}}));
        world.Frame();
        world.Advance(0.2f);
        AdWorld::Answers answers;
        // The flag stays true until ShowRewardedAd returns, so an answer given from inside the
        // call is caught.
        bool inCall = true;
        world.manager->ShowRewardedAd([&](RewardedAdResult r, const std::string& type, double amount) {
            EXPECT_FALSE(inCall) << c.name << ": answered inside the call";
            answers.list.push_back({r, type, amount, 0});
        });
        inCall = false;
        WatchAndClose(world, c.watch);
        // Leaves time for the late reward, and also for a wrong second answer to show up.
        world.Advance(1);
        ASSERT_EQ(answers.list.size(), 1u) << c.name;
        EXPECT_EQ(answers.list[0].result, c.result) << c.name;
        if (c.result == RewardedAdResult::Received) {
            EXPECT_EQ(answers.list[0].itemType, "Jewel") << c.name;
            EXPECT_EQ(answers.list[0].amount, 5) << c.name;
        }
        EXPECT_FALSE(world.manager->_rewardCallback) << c.name << ": dropped after its one call";
    }
}

TEST(ADManagerContract, TwoRequestsOneAdEachCallerAnsweredOnce) {
    AdWorld world;
    world.Frame();
    world.Advance(0.2f);
    AdWorld::Answers first, second;
    world.manager->ShowRewardedAd(first.Callback());
    world.Frame();
    // The new callback replaces the first while the ad keeps running. The first caller gets Failed
    // a frame later, and the ad's own outcome goes to the second alone, so one viewing never pays
    // two callers.
    world.manager->ShowRewardedAd(second.Callback());
    EXPECT_TRUE(world.log.Contains("##1")) << "no second ad starts";
    EXPECT_TRUE(first.list.empty()) << "the replaced caller is answered later, not inside the call";
    world.Frame();
    ASSERT_EQ(first.list.size(), 1u);
    EXPECT_EQ(first.list[0].result, RewardedAdResult::Failed);
    WatchAndClose(world, 1.2f);
    world.Advance(1);
    ASSERT_EQ(second.list.size(), 1u) << "the second caller takes over the ad in progress";
    EXPECT_EQ(second.list[0].result, RewardedAdResult::Received);
    EXPECT_EQ(first.list.size(), 1u);
}

TEST(ADManagerContract, ACallbackMayAskAgainFromInsideItself) {
    AdWorld world;
    world.Frame();
    world.Advance(0.2f);
    AdWorld::Answers again;
    int firstCalls = 0;
    world.manager->ShowRewardedAd([&](RewardedAdResult, const std::string&, double) {
        ++firstCalls;
        // The manager has to let go of the finished callback before it calls it. If it cleared the
        // callback afterwards, it would wipe out the one stored here and the new request would
        // never be answered.
        world.manager->ShowRewardedAd(again.Callback());
    });
    // Closed after 0.2 s, before any reward, so the first answer is a failure. Asking again has to
    // work from there too.
    WatchAndClose(world, 0.2f);
    world.Advance(1);
    EXPECT_EQ(firstCalls, 1);
    // The second ad has not been closed yet, so its caller must still be waiting: the end of the
    // first ad must not count for it.
    EXPECT_TRUE(again.list.empty());
    WatchAndClose(world, 1.2f) ;
    world.Advance(1);
    ASSERT_EQ(again.list.size(), 1u) << "the request made inside the callback runs its own ad";
    EXPECT_EQ(again.list[0].result, RewardedAdResult::Received);
}

TEST(ADManagerContract, InterstitialClosedGivesReserve) {
    AdWorld world;
    world.Frame();
    world.Advance(0.2f);
    AdWorld::Answers answers;
    world.manager->ShowInterstitial(answers.Callback(), "stage-clear");
    EXPECT_EQ(world.manager->_interstitialWhere, "stage-clear");
    ASSERT_TRUE(world.FrameUntil([] { return AdSimulator::IsOpen(); }));
    AdSimulator::PressClose();
    world.Advance(0.5f);
    ASSERT_EQ(answers.list.size(), 1u);
    // A closed interstitial earns nothing, so it has a result of its own with no item and no
    // amount. Callers cannot treat it as Received.
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Reserve);
    EXPECT_EQ(answers.list[0].itemType, "");
    EXPECT_EQ(answers.list[0].amount, 0.0);
}

TEST(ADManagerBanner, AdFreeOffMakesASmartTopBannerAndOnRemovesIt) {
    AdWorld world;
    world.Frame();
    world.manager->SetADFree(false);
    ASSERT_TRUE(world.manager->_banner);
    ADBanner& banner = *world.manager->_banner;
    ASSERT_TRUE(banner._bannerView);
    EXPECT_EQ(banner._bannerView->size(), sdk::ads::AdSize::SmartBanner());
    EXPECT_EQ(banner._bannerView->position(), sdk::ads::AdPosition::Top);
    EXPECT_TRUE(banner._bannerView->IsVisible());
    EXPECT_EQ(banner._bannerView->unitId(), "live-banner");
    world.Advance(0.2f);
    // The pointer is used again after the banner is removed. The overlay object has to survive the
    // removal and only become inactive.
    engine::GameObject* strip = world.engine.persistentScene().Find("AdOverlay/Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeSelf());

    world.manager->SetADFree(true);
    EXPECT_FALSE(banner._bannerView) << "the view is destroyed and dropped";
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 0);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_TRUE(world.manager->IsAdFree());

    world.log.Clear();
    // A show request normally builds a view, so ad-free mode has to be checked before that
    // happens.
    world.manager->ShowBanner(true);
    EXPECT_FALSE(banner._bannerView) << "ad-free: showing makes no banner";
    world.manager->SetActiveAdLog("Y");
    EXPECT_TRUE(world.manager->IsAdFree()) << "the ad log flag changes nothing";
}

TEST(ADManagerBanner, EveryShowRebuildsTheViewAtTheGivenSizeAndPlace) {
    AdWorld world;
    world.Frame();
    // A size and position that differ from the smart top banner, so the next show proves that it
    // reuses the last values rather than falling back to those.
    world.manager->CreateBanner(BannerSize::_300x250, BannerPosition::BottomRight);
    auto firstView = world.manager->_banner->_bannerView;
    world.manager->ShowBanner(true);
    auto view = world.manager->_banner->_bannerView;
    EXPECT_NE(view, firstView);
    EXPECT_TRUE(firstView->IsDestroyed());
    EXPECT_EQ(view->size(), sdk::ads::AdSize::MediumRectangle());
    EXPECT_EQ(view->position(), sdk::ads::AdPosition::BottomRight);
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 1);
    // Only showing rebuilds. Hiding acts on the existing view, which stays alive and keeps its
    // place.
    world.manager->ShowBanner(false);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(world.manager->_banner->_bannerView, view) << "hiding keeps the view";
}

TEST(ADManagerConfiguration, WithoutOneEveryRequestFailsAfterTheLimit) {
    // Starts the world with no configuration. The manager must still count as initialised, so that
    // requests are accepted and end in an answer.
    AdWorld world(nullptr);
    world.Frame();
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Error, "ad configuration \"ADInfo\" is missing"), 1);
    EXPECT_TRUE(world.manager->IsInitialized);
    AdWorld::Answers answers;
    world.manager->ShowRewardedAd(answers.Callback());
    // The request fails by time-out and not at once: there is no answer at 7.9 s and exactly one
    // by 8.2 s. The two seconds after that show that it is not answered again.
    world.Advance(7.9f);
    EXPECT_TRUE(answers.list.empty());
    world.Advance(0.3f);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_EQ(answers.list[0].result, RewardedAdResult::Failed);
    world.Advance(2);
    EXPECT_EQ(answers.list.size(), 1u);
}

}  // namespace
