// The shop and the box gacha on the main scene: the free daily draw (shown on a first start, the
// common button playing the ad instead of charging, hidden after a watched ad until the local
// date changes, back at midnight with the shop open, kept hidden by a stored time in the future),
// the jewel prices and label, the copies of each draw type, the weighted choice, and the chest
// refusing to close while it opens, one second after its end, three times faster skipped, and
// the chest's opening with the prize rising out of it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/ADTypes.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "popups/PopupBoxGacha.h"
#include "popups/PopupManager.h"
#include "popups/PopupShop.h"
#include "tests/support/MainSceneWorld.h"

namespace {

std::string UserJson(int jewel) {
    return R"({"lastStage":0,"buildLevel":1,"gold":0,"heart":0,"jewel":)" + std::to_string(jewel) + R"(,"incubator":-1})";
}

class PopupShopTest : public ::testing::Test {
protected:
    // `lastDraw`: the stored time of the last free draw, or none for a first start.
    void Start(int jewel, std::optional<engine::DateTime> lastDraw = std::nullopt) {
        world.SetSaved("UserData", UserJson(jewel));
        if (lastDraw) world.SetSaved("LastDailyBonus", lastDraw->ToString());
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Shop/Button"));
        world.Advance(0.8f);
        ASSERT_NE(shop(), nullptr);
    }
    PopupShop* shop() {
        engine::GameObject* go = world.Find(kShop);
        return go ? go->GetComponent<PopupShop>() : nullptr;
    }
    PopupBoxGacha* gacha() {
        engine::GameObject* go = world.Find("Canvas/Popups/PopupBoxGacha");
        return go ? go->GetComponent<PopupBoxGacha>() : nullptr;
    }
    bool AdShown() { return world.Find(kShop + "/Common/Free")->activeSelf() && world.Find(kShop + "/Common/Badge")->activeSelf(); }
    bool AdHidden() { return !world.Find(kShop + "/Common/Free")->activeSelf() && !world.Find(kShop + "/Common/Badge")->activeSelf(); }
    void Press(const std::string& path) { world.input.Click(world.ScreenCentre(path)); }
    std::string JewelLabel() { return world.Find(kShop + "/Jewels/Count")->GetComponent<engine::Text>()->text; }
    int Copies() {
        int n = 0;
        for (const UpgradeInfo& u : ZuData::Instance()->upgradeList) n += u.cnt;
        return n;
    }
    engine::DateTime LocalNow() { return engine::Clock::Now(); }

    const std::string kShop = "Canvas/Popups/PopupShop";
    MainSceneWorld world;
};

}  // namespace

TEST_F(PopupShopTest, AFirstStartOffersTheFreeDrawAndTheCommonButtonPlaysTheAd) {
    Start(50);
    EXPECT_TRUE(AdShown());
    Press(kShop + "/Common/Free");
    world.Advance(0.2f);
    EXPECT_EQ(ZuData::Instance()->_jewel, 50);  // not charged
    EXPECT_EQ(gacha(), nullptr);                // the ad comes first
    // An ad not watched to the end: no draw, the free draw stays.
    PopupShop::RewardResult(RewardedAdResult::Failed, "", 0);
    world.Frame();
    EXPECT_EQ(gacha(), nullptr);
    EXPECT_TRUE(AdShown());
    // Watched: a common draw, recorded as today's.
    PopupShop::RewardResult(RewardedAdResult::Received, "coin", 1);
    world.Frame();
    ASSERT_NE(gacha(), nullptr);
    EXPECT_EQ(gacha()->BoxType(), 0);
    EXPECT_EQ(Copies(), gacha()->Copies());
    EXPECT_FALSE(engine::Prefs::GetString("LastDailyBonus", "").empty());
    EXPECT_TRUE(AdHidden());
    EXPECT_EQ(ZuData::Instance()->_jewel, 50);
}

TEST_F(PopupShopTest, TheFreeDrawReturnsAtLocalMidnightWhileTheShopIsOpen) {
    world.clock->SetLocal(*engine::DateTime::FromParts(2024, 12, 17, 23, 59, 50));
    Start(0, LocalNow().AddHours(-2));
    EXPECT_TRUE(AdHidden());
    world.clock->Advance(5);
    world.Frame();
    EXPECT_TRUE(AdHidden());
    world.clock->Advance(10);  // 00:00:05 on the 18th
    world.Frame();
    EXPECT_TRUE(AdShown());
}

TEST_F(PopupShopTest, AStoredTimeInTheFutureKeepsTheFreeDrawHidden) {
    Start(0, LocalNow().AddDays(3));
    EXPECT_TRUE(AdHidden());
    world.clock->Advance(86400);  // a later date, still before the stored time
    world.Frame();
    EXPECT_TRUE(AdHidden());
}

TEST_F(PopupShopTest, JewelDrawsChargeTheirPriceOrNothing) {
    Start(29, engine::Clock::Now());  // today's free draw already taken
    EXPECT_EQ(JewelLabel(), "29");
    Press(kShop + "/Common/Buy");
    world.Advance(0.2f);
    Press(kShop + "/Premium/Buy");
    world.Advance(0.2f);
    EXPECT_EQ(gacha(), nullptr);
    EXPECT_EQ(ZuData::Instance()->_jewel, 29);

    ZuData::Instance()->SaveGem(71);
    Press(kShop + "/Premium/Buy");
    world.Frame();
    ASSERT_NE(gacha(), nullptr);
    EXPECT_EQ(gacha()->BoxType(), 1);
    EXPECT_EQ(ZuData::Instance()->_jewel, 0);
    EXPECT_EQ(JewelLabel(), "0");
}

TEST_F(PopupShopTest, EachDrawTypeGivesItsRangeOfCopies) {
    Start(0, engine::Clock::Now());
    ASSERT_TRUE(PopupShop::RandomItem(0));
    world.Frame();
    PopupBoxGacha& box = *gacha();
    const CharacterSpec spec = *SpecManager::_characterSpec.front();
    auto owned = [&] {
        const UpgradeInfo* u = ZuData::Instance()->GetUpgradeData(spec.Rno, spec.ChaIdx);
        return u ? u->cnt : 0;
    };
    for (auto [type, low, high] : std::vector<std::tuple<int, int, int>>{{0, 2, 5}, {1, 5, 12}, {7, 0, 0}}) {
        SCOPED_TRACE(type);
        std::set<int> seen;
        const int before = owned();
        int added = 0;
        for (int i = 0; i < 300; ++i) {
            box.Init(spec, type);
            seen.insert(box.Copies());
            added += box.Copies();
        }
        EXPECT_EQ(*seen.begin(), low);
        EXPECT_EQ(*seen.rbegin(), high);
        if (type != 7) {
            EXPECT_EQ(seen.size(), size_t(high - low + 1));  // 300 draws see every value
        }
        EXPECT_EQ(owned(), before + added);
        EXPECT_EQ(box._txtItemCnt->text, "x" + std::to_string(box.Copies()));
    }
    EXPECT_EQ(box._txtItemName->text, spec.Name);
}

TEST(ShopChoice, AKindOfWeightZeroIsChosenOnlyWhenTheWalkFallsThroughToIt) {
    const auto saved = SpecManager::_characterSpec;
    auto kind = [](const char* name, int weight) {
        auto s = std::make_shared<CharacterSpec>();
        s->Name = name;
        s->NomalProd = weight;
        return std::shared_ptr<const CharacterSpec>(s);
    };
    struct Case {
        std::vector<std::pair<const char*, int>> table;
        float factor;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {{{"A", 10}, {"Z", 0}, {"B", 5}}, 0.0f, "A"},
        {{{"A", 10}, {"Z", 0}, {"B", 5}}, 0.66f, "A"},     // 9.9 < 10
        {{{"A", 10}, {"Z", 0}, {"B", 5}}, 0.67f, "B"},     // past A, over Z
        {{{"A", 10}, {"Z", 0}, {"B", 5}}, 1.0f, "B"},      // falls through: the last
        {{{"A", 10}, {"Z", 0}}, 1.0f, "Z"},                // the last, though of weight 0
        {{{"Z", 0}, {"A", 10}}, 0.0f, "A"},
    };
    for (const Case& c : cases) {
        SpecManager::_characterSpec.clear();
        for (auto [name, weight] : c.table) SpecManager::_characterSpec.push_back(kind(name, weight));
        EXPECT_EQ(PopupShop::ChooseByWeight(c.factor)->Name, c.chosen) << c.factor << " over " << c.table.size();
    }
    // Over a sweep of the factor the zero-weight kind in the middle never comes up.
    SpecManager::_characterSpec = {kind("A", 10), kind("Z", 0), kind("B", 5)};
    for (int i = 0; i <= 1000; ++i) EXPECT_NE(PopupShop::ChooseByWeight(float(i) / 1000.0f)->Name, "Z") << i;
    SpecManager::_characterSpec.clear();
    EXPECT_EQ(PopupShop::ChooseByWeight(0.5f), nullptr);
    SpecManager::_characterSpec = saved;
}

TEST_F(PopupShopTest, TheChestRefusesToCloseUntilASecondAfterItOpensAndSkipsThreeTimesFaster) {
    // The premium chest plays 2 s and is done 1 s after its end (3 s); skipped, its end comes at
    // 2/3 s and it is done at 1 2/3 s.
    Start(200, engine::Clock::Now());
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played");
        Press(kShop + "/Premium/Buy");
        world.Frame();
        PopupBoxGacha* box = gacha();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(world.Find("Canvas/Popups/PopupBoxGacha/Close")->activeSelf());
        if (skip) Press("Canvas/Popups/PopupBoxGacha/Skip");
        world.Advance(1.8f);
        EXPECT_EQ(box->IsOpening(), !skip);
        if (!skip) {
            // Neither the blocker nor the close behaviour closes it yet.
            Qo::PopupManager::Instance()->OnPressBlocker();
            box->OnEventClose();
            world.Frame();
            ASSERT_EQ(gacha(), box);
            world.Advance(1.4f);
        }
        EXPECT_FALSE(box->IsOpening());
        EXPECT_FLOAT_EQ(box->_boxAnim->speed, 1.0f);
        EXPECT_TRUE(world.Find("Canvas/Popups/PopupBoxGacha/Close")->activeSelf());
        Qo::PopupManager::Instance()->OnPressBlocker();
        world.Advance(0.3f);
        EXPECT_EQ(gacha(), nullptr);
        EXPECT_EQ(Qo::PopupManager::Instance()->CurrentPopup.Get(), shop());
    }
}

TEST_F(PopupShopTest, WithNoAnimalKindsToDrawNothingIsChargedOrUsedUp) {
    Start(150);
    const auto saved = SpecManager::_characterSpec;
    SpecManager::_characterSpec.clear();
    PopupShop::RewardResult(RewardedAdResult::Received, "coin", 1);
    shop()->OnClickGacha(1);
    world.Frame();
    EXPECT_EQ(gacha(), nullptr);
    EXPECT_EQ(ZuData::Instance()->_jewel, 150);
    EXPECT_TRUE(engine::Prefs::GetString("LastDailyBonus", "").empty());
    EXPECT_TRUE(AdShown());
    SpecManager::_characterSpec = saved;
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Error, "the animal table is empty"), 2);
}

// The chest opens before the prize shows: each draw's own chest stands shut and shakes with the
// prize hidden; at the chest's end the lid opens with the flash and the prize rises, in place
// before the close button shows. Skip once the lid is open puts the prize in place at once.
TEST_F(PopupShopTest, TheDrawsOwnChestOpensAndOnlyThenThePrizeRisesOutOfIt) {
    Start(200, engine::Clock::Now());
    struct Case {
        const char* button;
        float shakes;  // seconds of the chest's state
        const char* base;
        const char* lid;
    };
    const Case cases[] = {{"/Common/Buy", 1.5f, "chest_common_base", "chest_common_lid"},
                          {"/Premium/Buy", 2.0f, "chest_reward_base", "chest_reward_lid"}};
    const std::string box = "Canvas/Popups/PopupBoxGacha";
    auto prizeAlpha = [&] { return world.Find(box + "/Item")->GetComponent<engine::CanvasGroup>()->alpha; };
    auto lidTurn = [&] { return world.Find(box + "/Chest/Lid")->transform()->localEulerAngles().z; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(kShop + c.button);
        world.Frame();
        PopupBoxGacha* gachaPopup = gacha();
        ASSERT_NE(gachaPopup, nullptr);
        EXPECT_EQ(world.Find(box + "/Chest/Base")->GetComponent<engine::Image>()->sprite, c.base);
        EXPECT_EQ(world.Find(box + "/Chest/Lid")->GetComponent<engine::Image>()->sprite, c.lid);
        world.Advance(c.shakes - 0.1f);
        EXPECT_FALSE(gachaPopup->LidOpen());
        EXPECT_FLOAT_EQ(prizeAlpha(), 0.0f);
        EXPECT_NEAR(lidTurn(), 0.0f, 0.01f);
        EXPECT_FALSE(world.Find(box + "/Flash")->activeSelf());
        world.Advance(0.15f);  // the end event: the lid flies open with the flash
        EXPECT_TRUE(gachaPopup->LidOpen());
        EXPECT_TRUE(world.Find(box + "/Flash")->activeSelf());
        EXPECT_LT(prizeAlpha(), 1.0f);
        world.Advance(PopupBoxGacha::kRevealSeconds);
        EXPECT_FLOAT_EQ(prizeAlpha(), 1.0f);
        EXPECT_GT(lidTurn(), 20.0f);
        EXPECT_FALSE(world.Find(box + "/Flash")->activeSelf());
        EXPECT_FALSE(world.Find(box + "/Close")->activeSelf());  // the close button comes after
        world.Advance(0.5f);
        EXPECT_TRUE(world.Find(box + "/Close")->activeSelf());
        gachaPopup->OnEventClose();
        world.Advance(0.3f);
        ASSERT_EQ(gacha(), nullptr);
    }
    // Skipped once open: the prize stands in its place in the same frame.
    Press(kShop + "/Common/Buy");
    world.Frame();
    ASSERT_NE(gacha(), nullptr);
    world.Advance(1.6f);
    ASSERT_TRUE(gacha()->LidOpen());
    EXPECT_LT(prizeAlpha(), 1.0f);
    Press(box + "/Skip");
    EXPECT_FLOAT_EQ(prizeAlpha(), 1.0f);
}

TEST(ChestReveal, ThePrizeRisesAfterTheLidAndTheFlashIsGoneByTheEnd) {
    EXPECT_EQ(PopupBoxGacha::RevealAt(-1).lid, 0.0f);
    EXPECT_EQ(PopupBoxGacha::RevealAt(-1).prizeAlpha, 0.0f);
    EXPECT_EQ(PopupBoxGacha::RevealAt(0.1f).prizeAlpha, 0.0f);  // the lid first
    EXPECT_GT(PopupBoxGacha::RevealAt(0.1f).lid, 0.3f);
    EXPECT_GT(PopupBoxGacha::RevealAt(0.1f).flashAlpha, 0.5f);
    const PopupBoxGacha::Reveal end = PopupBoxGacha::RevealAt(PopupBoxGacha::kRevealSeconds);
    EXPECT_FLOAT_EQ(end.lid, 1.0f);
    EXPECT_FLOAT_EQ(end.prizeRise, 1.0f);
    EXPECT_FLOAT_EQ(end.prizeAlpha, 1.0f);
    EXPECT_FLOAT_EQ(end.prizeScale, 1.0f);
    EXPECT_EQ(end.flashAlpha, 0.0f);
    EXPECT_LT(PopupBoxGacha::kRevealSeconds, 1.0f);  // within the second before the close button
}
