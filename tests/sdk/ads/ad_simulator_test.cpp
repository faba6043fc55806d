// The ad SDK stand-in: its settings texts, when its events arrive, and the screen objects of a
// shown ad, driven headless through the engine's frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Text.h"
#include "sdk/SdkEvents.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "tests/support/InputDriver.h"

namespace {

using sdk::ads::AdSimulator;
using sdk::ads::SimulatorSettings;

// The text is a comma-separated list of key=value pairs. Spaces around keys and values and a
// trailing comma are accepted, empty text means no overrides, and a value may have spaces inside,
// as "Mock Adapter" does.
TEST(AdSimulatorSettings, OverrideTexts) {
    struct Case {
        const char* text;
        const char* error;  // a part of the error, or nullptr when it parses
    };
    // A number has to fill the whole value, so "2s" fails. "nan" and "inf" do not count as
    // malformed numbers but get a message of their own. Ranges depend on the key: load refuses -1
    // while autoclose takes it.
    const Case cases[] = {
        {"", nullptr},
        {"fill=0.5,load=2", nullptr},
        {" fill = 0 , late=1 ,", nullptr},
        {"item=Gem,amount=25,adapter=Mock Adapter,autoclose=-1", nullptr},
        {"fill", "is not key=value"},
        {"speed=2", "unknown key \"speed\""},
        {"fill=abc", "fill takes a number"},
        {"load=2s", "load takes a number"},
        {"amount=", "amount takes a number"},
        {"fill=1.5", "fill is a chance from 0 to 1"},
        {"showfail=-0.1", "showfail is a chance"},
        {"load=-1", "load is seconds, 0 or more"},
        {"watch=nan", "watch must be a finite number"},
        {"amount=inf", "amount must be a finite number"},
    };
    for (const Case& c : cases) {
        sdk::ads::SettingsParse parsed = sdk::ads::ParseSimulatorOverrides(c.text);
        if (!c.error) {
            EXPECT_TRUE(parsed) << c.text << ": " << parsed.error;
        } else {
            EXPECT_FALSE(parsed) << c.text;
            // Only a part of the message is compared, so the wording around it may change without
            // touching the table.
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << ": " << parsed.error;
        }
    }
    SimulatorSettings base;
    base.watchTime = 3;
    // The base is passed in and the named keys are laid over it. "Gem " loses its trailing space,
    // which shows that text values are trimmed as well as numbers.
    sdk::ads::SettingsParse parsed = sdk::ads::ParseSimulatorOverrides(" fill = 0 , load=2,item=Gem ,amount=2.5", base);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.settings->fill, 0);
    EXPECT_EQ(parsed.settings->loadDelay, 2);
    EXPECT_EQ(parsed.settings->rewardType, "Gem");
    EXPECT_EQ(parsed.settings->rewardAmount, 2.5);
    EXPECT_EQ(parsed.settings->watchTime, 3) << "keys not named keep the base's value";
}

TEST(AdSimulatorSettings, JsonBlock) {
    sdk::ads::SettingsParse good = sdk::ads::ParseSimulatorJson(nlohmann::json::parse(R"({"fill": 0.25, "item": "Gem"})"));
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(good.settings->fill, 0.25);
    EXPECT_EQ(good.settings->rewardType, "Gem");
    EXPECT_EQ(good.settings->loadDelay, SimulatorSettings{}.loadDelay);
    // The block has to be an object, and each value has to have its key's type: a string for fill
    // or a number for item fails. The range and unknown-key rules of the text form hold here too.
    for (const char* bad : {R"([1])", R"({"fill": "half"})", R"({"item": 3})", R"({"fill": 2})", R"({"speed": 1})"})
        EXPECT_FALSE(sdk::ads::ParseSimulatorJson(nlohmann::json::parse(bad))) << bad;
}

TEST(AdSimulatorSettings, OverridesApplyOverTheConfiguration) {
    AdSimulator::ResetForTesting();
    // The override is set before the configuration and still wins over it: fill stays 0.5, while
    // loadDelay, which no override names, comes from Configure.
    AdSimulator::SetOverrides("fill=0.5");
    SimulatorSettings fromConfiguration;
    fromConfiguration.loadDelay = 3;
    AdSimulator::Configure(fromConfiguration);
    EXPECT_EQ(AdSimulator::Settings().fill, 0.5);
    EXPECT_EQ(AdSimulator::Settings().loadDelay, 3);
    // The simulator's state is static, so an override left here would leak into the tests that run
    // after this one.
    AdSimulator::ResetForTesting();
}

// An engine that delivers the SDK's events, with a simulator that loads in 0.5 s and runs an
// ad for 1 s.
class AdSdk : public ::testing::Test {
protected:
    AdSdk() {
        AdSimulator::ResetForTesting();
        engine::Random::InitState(7);
        engine::Screen::SetSize(540, 960);
        // The result is not used; the call is there so that this engine has the SdkEvents object
        // before an ad raises its first event.
        engine.Get<sdk::SdkEvents>();
        SimulatorSettings s;
        s.loadDelay = 0.5;
        s.watchTime = 1;
        s.rewardType = "Gem";
        s.rewardAmount = 3;
        AdSimulator::SetSettings(s);
    }
    // Runs before the members are destroyed, so the simulator is reset while the engine still
    // exists.
    ~AdSdk() override { AdSimulator::ResetForTesting(); }

    void Frames(int n) { input.Frame(n); }
    // Counts 60 frames to the second and rounds to the nearest whole frame, so a product a hair
    // under an integer loses none: 0.6 s is 36 frames.
    void Seconds(float s) { input.Frame(int(s * 60.0f + 0.5f)); }
    engine::GameObject* Find(std::string_view path) { return engine.persistentScene().Find(path); }

    // A loaded rewarded ad that writes its events into `events`.
    std::shared_ptr<sdk::ads::RewardedAd> LoadedRewarded(std::string unit = "unit-r") {
        // The fixture's address is the key under which each handler is registered. The handlers
        // also write through it, so the ad must not raise events after the fixture is gone.
        auto ad = sdk::ads::RewardedAd::Create(std::move(unit));
        ad->OnAdLoaded.Add(this, [this] { events.push_back("loaded"); });
        ad->OnAdFailedToLoad.Add(this, [this](const std::string& m) { events.push_back("failed to load: " + m); });
        ad->OnAdOpening.Add(this, [this] { events.push_back("opening"); });
        ad->OnAdFailedToShow.Add(this, [this](const std::string& m) { events.push_back("failed to show: " + m); });
        ad->OnUserEarnedReward.Add(this, [this](const sdk::ads::Reward& r) {
            events.push_back("earned " + r.type + " " + std::to_string(int(r.amount)));
        });
        ad->OnAdClosed.Add(this, [this](const std::string&) { events.push_back("closed"); });
        ad->LoadAd({});
        // Past the load delay of 0.5 s, so the ad is ready when it is returned. This holds only
        // while the settings let a load succeed, because the outcome is not checked here.
        Seconds(0.6f);
        // Drops "loaded", so a test sees only what follows. It also drops events of other ads, so
        // a test with several ads has to load them all before it shows the first.
        events.clear();
        return ad;
    }

    engine::Engine engine;
    // Built from engine, so it has to stay declared after it.
    InputDriver input{engine};
    std::vector<std::string> events;
};

TEST_F(AdSdk, EventsArriveAtTheStartOfALaterFrameNeverInsideTheCall) {
    SimulatorSettings s = AdSimulator::Settings();
    s.loadDelay = 0;
    AdSimulator::SetSettings(s);
    auto ad = sdk::ads::RewardedAd::Create("unit");
    bool loaded = false;
    ad->OnAdLoaded.Add(this, [&] { loaded = true; });
    ad->LoadAd({});
    // Even with a delay of zero the outcome is queued, so neither the handler nor IsLoaded may
    // change before the next frame.
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(ad->IsLoaded());
    Frames(1);
    EXPECT_TRUE(loaded) << "a load without delay completes at the next frame";
    EXPECT_EQ(ad->MediationAdapterClassName(), "SimulatedAdapter");

    // A handler is removed by the same pointer it was added with.
    ad->OnAdLoaded.Remove(this);
    loaded = false;
    ad->LoadAd({});
    Frames(2);
    EXPECT_FALSE(loaded) << "a removed handler hears nothing";
}

TEST_F(AdSdk, LoadOutcomes) {
    struct Case {
        const char* unit;
        double fill, error;
        const char* event;
    };
    // Chances of exactly 0 and 1 take the luck out of the outcome. An empty unit fails although
    // fill is 1, and a load error wins over a certain fill, as the last row shows.
    const Case cases[] = {
        {"unit", 1, 0, "loaded"},
        {"", 1, 0, "failed to load: Invalid request"},
        {"unit", 0, 0, "failed to load: No fill"},
        {"unit", 1, 1, "failed to load: Network error"},
    };
    for (const Case& c : cases) {
        SimulatorSettings s = AdSimulator::Settings();
        s.fill = c.fill;
        s.loadError = c.error;
        AdSimulator::SetSettings(s);
        events.clear();
        auto ad = sdk::ads::RewardedAd::Create(c.unit);
        ad->OnAdLoaded.Add(this, [this] { events.push_back("loaded"); });
        ad->OnAdFailedToLoad.Add(this, [this](const std::string& m) { events.push_back("failed to load: " + m); });
        ad->LoadAd({});
        // 0.4 s is 24 frames, short of the 30 that the load delay takes; the 12 frames that follow
        // carry it past.
        Seconds(0.4f);
        EXPECT_TRUE(events.empty()) << c.unit << ": before the load delay";
        Seconds(0.2f);
        ASSERT_EQ(events.size(), 1u) << c.event;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on after the expected part.
        EXPECT_EQ(events[0].rfind(c.event, 0), 0u) << events[0];
    }
}

TEST_F(AdSdk, ANewLoadSupersedesTheOneInFlight) {
    auto ad = sdk::ads::RewardedAd::Create("unit");
    int loads = 0;
    ad->OnAdLoaded.Add(this, [&] { ++loads; });
    // This load would finish at 0.5 s. The second starts at 0.3 s and finishes at 0.8 s, so the
    // count is still 0 at 0.6 s and is 1 at 0.9 s. A count of 2 would mean that the first load had
    // survived.
    ad->LoadAd({});
    Seconds(0.3f);
    ad->LoadAd({});
    Seconds(0.3f);
    EXPECT_EQ(loads, 0) << "the first load's outcome is dropped";
    Seconds(0.3f);
    EXPECT_EQ(loads, 1);
}

TEST_F(AdSdk, RewardedAdShownAsAnOverlayThatThePlayerCloses) {
    auto ad = LoadedRewarded();
    ad->Show();
    // Show uses the ad up inside the call, while "opening" waits for the next frame.
    EXPECT_FALSE(ad->IsLoaded()) << "an ad shows once";
    EXPECT_TRUE(events.empty());
    Frames(1);
    ASSERT_EQ(events, std::vector<std::string>{"opening"});
    engine::GameObject* close = Find("AdOverlay/Fullscreen/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeInHierarchy()) << "the overlay exists headless";
    auto* countdown = Find("AdOverlay/Fullscreen/Countdown")->GetComponent<engine::Text>();
    EXPECT_EQ(countdown->text, "Reward in 1 s");
    EXPECT_NE(Find("AdOverlay/Fullscreen/Title")->GetComponent<engine::Text>()->text.find("TEST AD"), std::string::npos);

    // 66 frames, just past the watch time of one second. The reward arrives while the ad is still
    // open, so "closed" is not yet in the list.
    Seconds(1.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "earned Gem 3"})) << "earned when the countdown ends";
    EXPECT_EQ(countdown->text, "Reward earned: close the ad");

    auto* rect = static_cast<engine::RectTransform*>(close->transform());
    // A click at the button's centre goes through the input path, so the button's place on the
    // screen and its hit test are covered too; the tests below call PressClose and bypass both.
    input.Click(rect->ScreenRect().center());
    // The overlay is hidden in the frame of the click, but the closed event comes one frame later.
    EXPECT_FALSE(Find("AdOverlay/Fullscreen")->activeSelf()) << "the overlay goes with the close";
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "earned Gem 3", "closed"}));
}

TEST_F(AdSdk, RewardedAdOrdersOfEvents) {
    struct Case {
        const char* name;
        double late;
        float watchBeforeClose;
        std::vector<std::string> expected;
    };
    // The watch time is 1 s, so closing at 0.5 s forfeits the reward and closing at 1.2 s does
    // not. With late at 1 the reward is certain to be held back until the close has been told.
    const Case cases[] = {
        {"closed early", 0, 0.5f, {"opening", "closed"}},
        {"watched", 0, 1.2f, {"opening", "earned Gem 3", "closed"}},
        {"earned told after the close", 1, 1.2f, {"opening", "closed", "earned Gem 3"}},
    };
    for (const Case& c : cases) {
        SimulatorSettings s = AdSimulator::Settings();
        s.lateReward = c.late;
        AdSimulator::SetSettings(s);
        auto ad = LoadedRewarded();
        ad->Show();
        Frames(1);
        Seconds(c.watchBeforeClose);
        EXPECT_TRUE(AdSimulator::PressClose()) << c.name;
        // More than the one frame a close needs, which leaves room for a reward that follows it.
        Frames(3);
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

TEST_F(AdSdk, ShowingFails) {
    // Never loaded: Show does not throw or return an error but reports through the event, on the
    // next frame.
    auto notLoaded = sdk::ads::RewardedAd::Create("unit");
    notLoaded->OnAdFailedToShow.Add(this, [this](const std::string& m) { events.push_back("failed to show: " + m); });
    notLoaded->Show();
    Frames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "failed to show: The ad is not ready to be shown");

    // Both are loaded before either is shown, since the helper runs frames and clears the list.
    auto first = LoadedRewarded("first");
    auto second = LoadedRewarded("second");
    first->Show();
    second->Show();
    Frames(1);
    // The refusal of the second ad is delivered before the opening of the first, although the
    // first was shown earlier.
    EXPECT_EQ(events, (std::vector<std::string>{"failed to show: Another ad is being shown", "opening"}));
    // Frees the screen; otherwise the third ad would be refused because another is being shown.
    // The closed event of the first ad is delivered while the third loads and is cleared by the
    // helper.
    EXPECT_TRUE(AdSimulator::PressClose());

    SimulatorSettings s = AdSimulator::Settings();
    s.showFail = 1;
    AdSimulator::SetSettings(s);
    auto third = LoadedRewarded("third");
    third->Show();
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"failed to show: The ad could not be shown (simulated failure)"});
    EXPECT_FALSE(AdSimulator::IsPresenting());
}

TEST_F(AdSdk, ADestroyedAdRaisesNothingAndLeavesTheScreen) {
    auto ad = LoadedRewarded();
    ad->Show();
    Frames(1);
    ASSERT_TRUE(AdSimulator::IsOpen());
    // Destroyed in the middle of the watch, with the reward still to come. The two seconds below
    // run past the watch time and show that neither a reward nor a close is raised.
    ad->Destroy();
    Frames(1);
    EXPECT_FALSE(AdSimulator::IsPresenting());
    EXPECT_FALSE(Find("AdOverlay/Fullscreen")->activeSelf());
    Seconds(2);
    EXPECT_EQ(events, std::vector<std::string>{"opening"});
}

TEST_F(AdSdk, InterstitialFollowedOutOfTheApp) {
    auto ad = sdk::ads::InterstitialAd::Create("unit-i");
    ad->OnAdOpening.Add(this, [this] { events.push_back("opening"); });
    ad->OnAdLeavingApplication.Add(this, [this] { events.push_back("leaving"); });
    // The close handler gets a describing text, recorded whole here so that the ad's kind, unit
    // and adapter can be compared.
    ad->OnAdClosed.Add(this, [this](const std::string& text) { events.push_back(text); });
    ad->LoadAd({});
    Seconds(0.6f);
    ad->Show();
    Frames(1);
    EXPECT_EQ(Find("AdOverlay/Fullscreen/Countdown")->GetComponent<engine::Text>()->text, "Ad ends in 1 s");
    EXPECT_TRUE(AdSimulator::ClickFullscreen());
    // No frame has passed since the click and the countdown has not ended, so an interstitial can
    // be closed early. All three events then arrive in one frame, in the order they were caused.
    EXPECT_TRUE(AdSimulator::PressClose());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "leaving", "AdClosed(interstitial, unit unit-i, adapter SimulatedAdapter)"}));
}

TEST_F(AdSdk, BannerStripFollowsItsView) {
    auto view = sdk::ads::BannerView::Create("unit-b", sdk::ads::AdSize::Banner(), sdk::ads::AdPosition::Bottom);
    view->OnAdOpening.Add(this, [this] { events.push_back("opening"); });
    view->OnAdLeavingApplication.Add(this, [this] { events.push_back("leaving"); });
    view->OnAdClosed.Add(this, [this] { events.push_back("closed"); });
    // A view counts as live from Create on, before it has loaded anything.
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 1);
    view->LoadAd({});
    EXPECT_EQ(Find("AdOverlay/Banner"), nullptr) << "nothing on screen before a load";
    Seconds(0.6f);
    engine::GameObject* strip = Find("AdOverlay/Banner");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->activeSelf());
    Frames(1);
    engine::Rect rect = static_cast<engine::RectTransform*>(strip->transform())->ScreenRect();
    // Screen y runs upwards from the bottom edge, so a strip at the bottom starts at 0. Its centre
    // lies at half the 540 px screen width.
    EXPECT_NEAR(rect.y, 0, 0.5f) << "at the bottom";
    EXPECT_NEAR(rect.height, 50, 0.5f);
    EXPECT_NEAR(rect.center().x, 270, 0.5f);

    // One click on the strip raises all three events; nothing has to be closed by hand.
    input.Click(rect.center());
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "leaving", "closed"}));

    // Hide, Show and Destroy change the strip inside the call, unlike the events, which wait for a
    // frame. The strip object itself stays after Destroy and is only inactive, so the pointer can
    // still be read.
    view->Hide();
    EXPECT_FALSE(strip->activeSelf());
    view->Show();
    EXPECT_TRUE(strip->activeSelf());
    view->Destroy();
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_EQ(AdSimulator::LiveBannerCount(), 0);
}

}  // namespace
