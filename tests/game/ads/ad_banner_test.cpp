// The banner behaviour: its one view, rebuilds and clicks, through the simulator.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ADBanner.h"
#include "sdk/ads/AdSimulator.h"
#include "tests/support/AdWorld.h"

namespace {

using sdk::ads::AdSimulator;

// Exercises a banner component that the fixture adds itself to the manager's game object, after
// one frame in which the manager starts up. Tests call the component directly, move time on
// through the world, and read the outcome from its current view, the simulator's count of live
// banners and the captured log. The simulator plays the viewer's part by clicking the banner.
class ADBannerTest : public ::testing::Test {
protected:
    ADBannerTest() {
        world.Frame();
        banner = world.manager->gameObject()->AddComponent<ADBanner>();
    }
    AdWorld world;
    ADBanner* banner = nullptr;
};

TEST_F(ADBannerTest, SizesOfTheEnumeration) {
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize::_320x50), sdk::ads::AdSize::Banner());
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize::_300x250), (sdk::ads::AdSize{300, 250}));
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize::_468x60), (sdk::ads::AdSize{468, 60}));
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize::_728x90), (sdk::ads::AdSize{728, 90}));
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize::Smart), sdk::ads::AdSize::SmartBanner());
    // A value outside the enumeration gives no size at all rather than a default one.
    EXPECT_EQ(ADBanner::ToAdSize(BannerSize(9)), std::nullopt);
}

TEST_F(ADBannerTest, OneViewAtATime) {
    banner->CreateBanner(BannerSize::Smart, BannerPosition::Top);
    // Holding on to the old view lets the test ask it whether it was destroyed after the banner
    // has moved on to another.
    auto first = banner->_bannerView;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->size().smart);
    EXPECT_EQ(first->position(), sdk::ads::AdPosition::Top);
    EXPECT_TRUE(world.log.Contains("@@@CreateBanner:live-banner"));
    // Without arguments the banner repeats its last size and position, here Smart and Top, and
    // must destroy the old view first, so the live count stays at one.
    banner->CreateBanner();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(banner->_bannerView, first);
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 1);
    EXPECT_EQ(banner->_bannerView->position(), sdk::ads::AdPosition::Top) << "at the last size and place";
    banner->SetPosition(BannerPosition::Center);
    EXPECT_EQ(banner->_bannerView->position(), sdk::ads::AdPosition::Center);
}

TEST_F(ADBannerTest, CallsWithoutAViewAreRefused) {
    banner->Show(true);
    banner->SetPosition(BannerPosition::Bottom);
    banner->RequestAD();
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error, "Banner is null."), 3);
    // Half a second of frames gives a wrongly started banner time to appear before its absence is
    // checked.
    world.Advance(0.5f);
    EXPECT_EQ(world.engine.persistentScene().Find("AdOverlay/Banner"), nullptr) << "nothing shown";

    banner->CreateBanner();
    banner->SetAdFree();
    EXPECT_FALSE(banner->_bannerView);
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 0);
    banner->SetAdFree();  // a second time: nothing to destroy
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 0);
}

TEST_F(ADBannerTest, ReturningFromTheBannersAdRebuildsItTwoSecondsLater) {
    int clicks = 0;
    engine::DateTime clickTime;
    banner->OnClickCallback = [&](const std::string& adapter, const engine::DateTime& t) {
        ++clicks;
        clickTime = t;
        EXPECT_EQ(adapter, "SimulatedAdapter");
    };
    banner->CreateBanner();
    world.Advance(0.2f);
    auto view = banner->_bannerView;
    // Moves the clock without running frames, so creation and click lie ten seconds apart. A
    // callback that passed the creation time would miss the 0.05 s tolerance below.
    world.clock->Advance(10);
    const engine::DateTime left = engine::Clock::UtcNow();
    ASSERT_TRUE(AdSimulator::ClickBanner());
    world.Frame(2);  // opened and left, then back
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(std::abs(clickTime.SecondsSince(left)), 0.05) << "the time of leaving";
    // The two steps bracket the delay: 1.9 s after the return the view is still the old one, and
    // at 2.1 s it has been replaced.
    world.Advance(1.9f);
    EXPECT_EQ(banner->_bannerView, view);
    world.Advance(0.2f);
    EXPECT_NE(banner->_bannerView, view) << "a new view 2 s after the return";
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ADBannerTest, NoRebuildAfterTheBannerWasRemoved) {
    banner->CreateBanner();
    world.Advance(0.2f);
    ASSERT_TRUE(AdSimulator::ClickBanner());
    world.Frame(2);
    // The removal falls inside the two second delay, when a rebuild is already pending. The 2.5 s
    // that follow outlast the delay, so a rebuild that was not called off would show up as a live
    // banner.
    banner->SetAdFree();
    world.Advance(2.5f);
    EXPECT_FALSE(banner->_bannerView);
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 0);
}

}  // namespace
