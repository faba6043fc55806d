// The icons above the creatures: the kinds Init makes, the one tap listener, the countdown
// of the egg stand and its hatch button, and the hatch draw by the EggProd weights.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CharacterSpec.h"
#include "data/ZuTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuUi.h"
#include "tests/game/world/ParkFixture.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ActorIcon.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

namespace {

std::vector<std::shared_ptr<const CharacterSpec>> Rows(const std::vector<int>& weights) {
    std::vector<std::shared_ptr<const CharacterSpec>> rows;
    for (size_t i = 0; i < weights.size(); ++i) {
        auto row = std::make_shared<CharacterSpec>();
        row->Index = int(i);
        row->EggProd = weights[i];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(HatchDraw, PicksARowByItsEggProdWeight) {
    struct Case {
        std::vector<int> weights;
        float unit;
        int row;
    };
    const std::vector<Case> cases{
        {{70, 20, 10}, 0.75f, 1},  // r = 75: not below 70, then 5 < 20
        {{70, 20, 10}, 0.0f, 0},
        {{70, 20, 10}, 0.69f, 0},
        {{70, 20, 10}, 0.95f, 2},
        {{70, 20, 10}, 1.0f, 2},   // r = 100 runs past the end: the last row
        {{0, 10, 0}, 0.0f, 1},     // a zero weight is never drawn...
        {{0, 10, 0}, 1.0f, 2},     // ...unless the draw runs past the end onto it
        {{5}, 0.5f, 0},
    };
    for (const Case& c : cases) {
        auto rows = Rows(c.weights);
        auto picked = ActorIcon::PickByEggProd(rows, c.unit);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->Index, c.row) << "unit " << c.unit << " over " << c.weights.size() << " rows";
    }
    EXPECT_EQ(ActorIcon::PickByEggProd({}, 0.5f), nullptr);
}

class IconTest : public ParkFixture {
protected:
    ActorIcon* RentIcon() {
        MakeIconPool();
        return IconPool::Instance()->RentalObject("Icon");
    }
};

TEST_F(IconTest, RandomValueDrawsOnlyTheKindsOfTheEggsStage) {
    for (int i = 0; i < 50; ++i) {
        auto spec = ActorIcon::RandomValue(2);
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->Rno, 2);
    }
    EXPECT_EQ(ActorIcon::RandomValue(42), nullptr);
}

TEST_F(IconTest, InitShowsWhatTheKindNeedsAndTheCurrencyPicture) {
    ZuRes::Instance()->_currency = {"coin", "heart", "jewel", "egg", "incubator"};
    ActorIcon* icon = RentIcon();
    ASSERT_NE(icon, nullptr);
    struct Case {
        eIconEvenyType type;
        eIconCurrency currency;
        bool button, gauge, timer;
        const char* picture;
    };
    const std::vector<Case> cases{
        {eIconEvenyType::Click, eIconCurrency::Heart, true, false, false, "heart"},
        {eIconEvenyType::Auto, eIconCurrency::Coin, false, true, false, "coin"},
        {eIconEvenyType::Timer, eIconCurrency::Egg, false, false, true, "egg"},
        {eIconEvenyType::None, eIconCurrency::Jewel, false, false, false, "jewel"},
        {eIconEvenyType::Click, eIconCurrency::Incubator, true, false, false, "incubator"},
    };
    for (const Case& c : cases) {
        icon->Init(c.type, c.currency, {}, {}, 1);
        EXPECT_EQ(icon->_btnIcon->activeSelf(), c.button) << int(c.type);
        EXPECT_EQ(icon->_sldAuto->gameObject()->activeSelf(), c.gauge) << int(c.type);
        EXPECT_EQ(icon->_timerIcon->activeSelf(), c.timer) << int(c.type);
        EXPECT_EQ(icon->_imgIcon->sprite, c.picture) << int(c.type);
    }
    icon->Init(eIconEvenyType::Auto, eIconCurrency::Coin, {}, {}, 1);
    EXPECT_EQ(icon->_totalCoin->text, std::to_string(data().TotalGetData(1))) << "the stage's income as money text";
}

TEST_F(IconTest, ARepeatedInitLeavesOneTapListener) {
    ActorIcon* icon = RentIcon();
    int first = 0, second = 0;
    icon->Init(eIconEvenyType::Click, eIconCurrency::Heart, {}, [&] { ++first; });
    icon->Init(eIconEvenyType::Click, eIconCurrency::Heart, {}, [&] { ++second; });
    icon->Init(eIconEvenyType::Click, eIconCurrency::Heart, {}, [&] { ++second; });
    icon->_btnIcon->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    icon->Init(eIconEvenyType::Auto, eIconCurrency::Coin);
    icon->_btnIcon->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(second, 1) << "an Auto icon has no tap listener";
}

TEST_F(IconTest, AnAutoIconRunsItsActionWithTheGaugeEveryFrame) {
    ActorIcon* icon = RentIcon();
    std::vector<engine::Slider*> calls;
    icon->Init(eIconEvenyType::Auto, eIconCurrency::Coin, [&](engine::Slider* s) { calls.push_back(s); });
    Frame(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], icon->_sldAuto.Get());
}

// The whole seconds left are cut towards zero, so "00:00" shows for up to two seconds around
// the moment; only a frame with a negative count turns the icon into the hatch button.
TEST_F(IconTest, TheTimerCountsDownAndBecomesTheHatchButtonOnlyBelowZero) {
    ActorIcon* icon = RentIcon();
    data()._incubator = 0;
    ZuTimer::Instance()->SaveEggSecondTime(2);
    clock->Advance(0.4);  // 1.6 s left: shows 1
    icon->Init(eIconEvenyType::Timer, eIconCurrency::Egg);
    Frame();
    EXPECT_EQ(icon->_txtTimer->text, "00:01");
    clock->Advance(1.0);  // 0.6 s left
    Frame();
    EXPECT_EQ(icon->_txtTimer->text, "00:00");
    clock->Advance(0.9);  // 0.3 s past the moment: still 0
    Frame();
    EXPECT_EQ(icon->_txtTimer->text, "00:00");
    EXPECT_EQ(icon->eIconType, eIconEvenyType::Timer);
    clock->Advance(1.0);  // 1.3 s past: -1
    Frame();
    EXPECT_EQ(icon->eIconType, eIconEvenyType::Click);
    EXPECT_EQ(icon->eCurrencyType, eIconCurrency::Incubator);
    EXPECT_TRUE(icon->_btnIcon->activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "부화1111111111111111111"), 1);
}

TEST_F(IconTest, ATimerWithoutAnEggKeepsItsLastText) {
    ActorIcon* icon = RentIcon();
    data()._incubator = -1;
    ZuTimer::Instance()->SaveEggSecondTime(-100);
    icon->Init(eIconEvenyType::Timer, eIconCurrency::Egg);
    icon->_txtTimer->text = "05:00";
    Frame(3);
    EXPECT_EQ(icon->_txtTimer->text, "05:00");
    EXPECT_EQ(icon->eIconType, eIconEvenyType::Timer);
}

// On the main scene: an egg bought long ago is back on its stand; its hatch button places
// an animal of the egg's stage, keeps it in the saved list and turns into the egg button.
TEST(EggHatch, TheHatchButtonPlacesAndKeepsAnAnimalOfTheEggsStage) {
    MainSceneWorld world;
    world.SetSaved("UserData", R"({"lastStage":0,"buildLevel":1,"gold":0,"heart":0,"jewel":0,"incubator":0})");
    world.SetSaved("EggTimer", "12/17/2024 08:00:00");
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame(2);
    ActorIcon* icon = ZuUi::Instance()->_eggActor->_actorIcon.Get();
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->eIconType, eIconEvenyType::Click);
    ASSERT_EQ(icon->eCurrencyType, eIconCurrency::Incubator);
    ASSERT_TRUE(ZuUi::Instance()->_eggModel);

    icon->_btnIcon->GetComponent<engine::Button>()->onClick.Invoke();
    world.Frame();
    ZuData& data = *ZuData::Instance();
    EXPECT_EQ(data._incubator, -1);
    EXPECT_FALSE(ZuUi::Instance()->_eggModel);
    ASSERT_EQ(ZuSpawn::Instance()->_chaList.size(), 2u);
    Actor* hatched = ZuSpawn::Instance()->_chaList[1].Get();
    EXPECT_EQ(hatched->_idx, 0);
    ASSERT_EQ(data.chaList.size(), 2u);
    EXPECT_EQ(data.chaList[1].idx, 0);
    EXPECT_EQ(data.chaList[1].chaIdx, hatched->_chaidx);
    EXPECT_NE(engine::Prefs::GetString("CharacterData").find("\"chaIdx\":" + std::to_string(hatched->_chaidx)),
              std::string::npos);
    EXPECT_EQ(icon->eIconType, eIconEvenyType::Click);
    EXPECT_EQ(icon->eCurrencyType, eIconCurrency::Egg);
}
