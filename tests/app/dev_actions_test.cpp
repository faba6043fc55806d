// The developer overlay's buttons, against the main scene: currencies change through the
// store's own operations (a spend below zero is refused and changes nothing; an accepted change
// is saved and shown), the clock buttons move the offset wall clock, and any popup kind opens;
// the text form of these actions that scripts carry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DevActions.h"
#include "data/ZuData.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"
#include "text/Util.h"

using app::DevActions;
using app::DevCurrency;

namespace {

// Before each test the main scene is loaded and run for one frame, so that the store, the counters
// and the popup manager exist. The tests act through DevActions and then read the outcome from the
// store's singleton, the saved record and the labels in the scene.
class DevActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
    }
    // The balance as the store holds it, as it is saved, and as the counter shows it.
    struct Seen {
        int held, saved;
        std::string shown;
    };
    // Reads the same balance from three places so that a test can tell which of them fell behind.
    // The callers run a frame first, to give the counter a chance to follow the store.
    Seen Balance(DevCurrency c) {
        ZuData* data = ZuData::Instance();
        // The record is one JSON text under a single key. If the record or the field is absent,
        // `saved` becomes -1, which no step expects, so a missing save cannot pass for a balance
        // of zero.
        nlohmann::json saved = nlohmann::json::parse(engine::Prefs::GetString("UserData", "{}"));
        const char* key = c == DevCurrency::Gold ? "gold" : c == DevCurrency::Heart ? "heart" : "jewel";
        // The counter for gold is called Coin in the scene; the other two match their currency.
        const char* counter = c == DevCurrency::Gold ? "Coin" : c == DevCurrency::Heart ? "Heart" : "Jewel";
        int held = c == DevCurrency::Gold ? data->_gold : c == DevCurrency::Heart ? data->_heart : data->_jewel;
        auto* label = world.Find(std::string("Canvas/Main/Top/") + counter + "/Amount")->GetComponent<engine::Text>();
        return {held, saved.value(key, -1), label->text};
    }

    MainSceneWorld world;
};

}  // namespace

TEST_F(DevActionsTest, CurrencyButtonsGoThroughTheStoreWithItsRefusalRule) {
    struct Step {
        int amount;
        bool accepted;
        int balance;
    };
    // The balance carries over from step to step, so the order matters: 0 + 1000 = 1000; 1000 -
    // 1001 = -1 is refused; 1000 + 100000 = 101000; spending all 101000 lands on exactly 0 and is
    // accepted; from 0 a further -1000 is refused.
    const Step steps[] = {{1000, true, 1000}, {-1001, false, 1000}, {100000, true, 101000}, {-101000, true, 0}, {-1000, false, 0}};
    for (DevCurrency c : {DevCurrency::Gold, DevCurrency::Heart, DevCurrency::Jewel}) {
        for (const Step& s : steps) {
            // The raw text is kept, not the parsed balance, so a refusal that rewrote any other
            // field would show too.
            const std::string before = engine::Prefs::GetString("UserData", "");
            EXPECT_EQ(DevActions::ChangeCurrency(c, s.amount), s.accepted) << int(c) << " by " << s.amount;
            world.Frame();
            Seen seen = Balance(c);
            EXPECT_EQ(seen.held, s.balance) << int(c) << " by " << s.amount;
            EXPECT_EQ(seen.saved, s.balance) << "the record is saved at once";
            EXPECT_EQ(seen.shown, Util::ChangeMoney(s.balance)) << "the counter shows it";
            if (!s.accepted) {
                EXPECT_EQ(engine::Prefs::GetString("UserData", ""), before) << "a refused spend writes nothing";
            }
        }
    }
}

TEST_F(DevActionsTest, ClockButtonsMoveTheOffsetWallClockOnly) {
    EXPECT_FALSE(DevActions::AdvanceClock(3600)) << "the test's fake clock is not an offset clock";
    // The offset clock wraps the fake one, so the time read is the fake time plus whatever
    // AdvanceClock has added.
    auto offset = std::make_shared<engine::OffsetClock>(world.clock);
    engine::Clock::SetSource(offset);
    const engine::DateTime before = engine::Clock::UtcNow();
    // 43200 s is the 12 hours expected below. Had the refused -60 been applied, the clock would
    // read 11 h 59 min later instead.
    EXPECT_TRUE(DevActions::AdvanceClock(43200));
    EXPECT_FALSE(DevActions::AdvanceClock(-60));
    EXPECT_EQ(engine::Clock::UtcNow(), before.AddHours(12));
    // The clock source is global, so the offset would outlive this test if the world's clock were
    // not put back.
    engine::Clock::SetSource(world.clock);
}

TEST_F(DevActionsTest, EveryPopupKindOpens) {
    world.DismissTitle();
    auto* popups = Qo::PopupManager::Instance();
    // Counting starts at 1, so the kind with the value 0 is not tried. Nothing closes a popup
    // between rounds: each kind has to open after the ones before it.
    for (int kind = 1; kind < int(Qo::PopupType::Max); ++kind) {
        auto type = Qo::PopupType(kind);
        EXPECT_TRUE(DevActions::OpenPopup(type)) << Qo::PopupTypeName(type);
        world.Frame(2);
        EXPECT_TRUE(popups->IsOpendPopupObject(type)) << Qo::PopupTypeName(type);
    }
}

TEST_F(DevActionsTest, TheTextFormRunsTheSameActions) {
    world.DismissTitle();
    struct Case {
        const char* action;
        bool ok;
        const char* error;
    };
    // `error` is the start of the expected message. An empty one matches any text, so for the
    // accepted actions only the result of Run is checked. "jewel 12" shows that the plus sign is
    // optional.
    const Case cases[] = {
        {"gold +1000", true, ""},
        {"heart -5", true, ""},  // refused by the store, as it was when recorded: not an error
        {"jewel 12", true, ""},
        {"popup PopupSetting", true, ""},
        {"gold lots", false, "gold takes a whole amount, e.g. +1000, got \"lots\""},
        {"jewel", false, "jewel takes a whole amount"},
        {"popup PopupNone", false, "popup takes a popup kind"},
        {"fly 3", false, "unknown action \"fly\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DevActions::Run(c.action, error), c.ok) << c.action;
        // rfind from position 0 finds the text only at the very start, which makes this a "starts
        // with" check.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.action << ": " << error;
    }
    world.Frame(2);
    ZuData* data = ZuData::Instance();
    // The failed "gold lots" and "jewel" added nothing to +1000 and 12, and the heart spend from 0
    // was refused.
    EXPECT_EQ(data->_gold, 1000);
    EXPECT_EQ(data->_heart, 0);
    EXPECT_EQ(data->_jewel, 12);
    EXPECT_TRUE(Qo::PopupManager::Instance()->IsOpendPopupObject(Qo::PopupType::PopupSetting));
    // The reverse direction: these texts have the form that Run accepts.
    EXPECT_EQ(DevActions::CurrencyText(DevCurrency::Heart, -1000), "heart -1000");
    EXPECT_EQ(DevActions::PopupText(Qo::PopupType::PopupShop), "popup PopupShop");
}
