// The daily roulette on the main scene: the price (refused when short, paid to 0), one spin at a
// time, the drawn slot coming to rest under the pointer and paid, the draw's frequencies over many
// seeded spins, the penguin won once and its slot paying jewels afterwards, the back key and the
// blocker held off while the wheel turns, and the background's width by orientation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/ZuData.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "popups/PopupDailySpinReward.h"
#include "popups/PopupItemReward.h"
#include "popups/PopupManager.h"
#include "tests/support/DejaVuMeasurer.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ZuSpawn.h"

namespace {

std::string UserJson(int jewel, int heart = 0, int gold = 0) {
    return "{\"lastStage\":0,\"buildLevel\":1,\"gold\":" + std::to_string(gold) + ",\"heart\":" + std::to_string(heart) +
           ",\"jewel\":" + std::to_string(jewel) + R"(,"incubator":-1})";
}

class PopupSpinTest : public ::testing::Test {
protected:
    explicit PopupSpinTest(glm::ivec2 screen = {540, 960}) : world(1, screen) {}

    void Start(int jewel, bool penguinWon = false, bool fullPark = false) {
        world.SetSaved("UserData", UserJson(jewel));
        if (fullPark) {
            world.SetSaved("UserData", "{\"lastStage\":7,\"buildLevel\":5,\"gold\":0,\"heart\":0,\"jewel\":" +
                                           std::to_string(jewel) + R"(,"incubator":-1})");
            world.SaveBuiltPark(31);
        }
        ASSERT_TRUE(world.Load()) << world.LastError();
        if (penguinWon) ZuData::Instance()->SavePenguin();
        world.Frame();
        world.DismissTitle();
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Spin/Button"));
        world.Advance(0.8f);
        ASSERT_NE(spin(), nullptr);
    }
    PopupDailySpinReward* spin() {
        engine::GameObject* go = world.Find(kSpin);
        return go ? go->GetComponent<PopupDailySpinReward>() : nullptr;
    }
    PopupItemReward* reward() {
        engine::GameObject* go = world.Find("Canvas/Popups/PopupItemReward");
        return go ? go->GetComponent<PopupItemReward>() : nullptr;
    }
    void PressSpin() { world.input.Click(world.ScreenCentre(kSpin + "/Spin")); }
    // Presses spin with the draw fixed to `r` and waits until the reward popup is up.
    void SpinTo(int r) {
        spin()->drawRandom = [r](int) { return r; };
        PressSpin();
        world.Advance(1.0f + 5.0f + 0.5f + 0.2f);
        ASSERT_NE(reward(), nullptr);
    }
    std::string SlotValue(int k) { return world.Find(kSpin + "/Wheel/Slot" + std::to_string(k) + "/Value")->GetComponent<engine::Text>()->text; }
    glm::vec2 SlotIconSize(int k) {
        return static_cast<engine::RectTransform*>(world.Find(kSpin + "/Wheel/Slot" + std::to_string(k) + "/Icon")->transform())->sizeDelta;
    }
    ZuData& data() { return *ZuData::Instance(); }
    // After the penguin's card was collected: both popups closed, the penguin in the park and
    // in the saved list.
    void ExpectPenguinPlaced(size_t animalsBefore) {
        world.Advance(0.5f);
        EXPECT_EQ(reward(), nullptr);
        EXPECT_EQ(spin(), nullptr);
        EXPECT_FALSE(Qo::PopupManager::Instance()->IsActive);
        ASSERT_EQ(ZuSpawn::Instance()->_chaList.size(), animalsBefore + 1);
        EXPECT_EQ(ZuSpawn::Instance()->_chaList.back()->_idx, 100);
        const auto& saved = data().chaList;
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.back().idx, 100);
        EXPECT_EQ(saved.back().chaIdx, 0);
    }

    const std::string kSpin = "Canvas/Popups/PopupDailySpinReward";
    MainSceneWorld world;
};

class PopupSpinLandscapeTest : public PopupSpinTest {
protected:
    PopupSpinLandscapeTest() : PopupSpinTest({960, 540}) {}
};

// The smallest δ for which a Chernoff tail bound of a binomial count with mean mu is at most
// eps: below, P(X <= (1 - δ)mu) <= exp(-δ²mu/2); above, P(X >= (1 + δ)mu) <= exp(-δ²mu/(2 + δ)).
double LowerDelta(double mu, double eps) { return std::sqrt(2.0 * std::log(1.0 / eps) / mu); }
double UpperDelta(double mu, double eps) {
    const double l = std::log(1.0 / eps);  // mu·δ² - l·δ - 2l = 0
    return (l + std::sqrt(l * l + 8.0 * mu * l)) / (2.0 * mu);
}

}  // namespace

TEST(SpinDraw, EachSlotTakesAsManyDrawsAsItsWeight) {
    PopupDailySpinReward::Table table{{{ServerItemIndex::Heart, 100, 300}, {ServerItemIndex::Jewel, 10, 50},
                                       {ServerItemIndex::Heart, 50, 140}, {ServerItemIndex::Coin, 100000, 270},
                                       {ServerItemIndex::Jewel, 1, 270}, {ServerItemIndex::Coin, 10000, 300},
                                       {ServerItemIndex::Heart, 300, 500}, {ServerItemIndex::Pengun, 1, 1}}};
    std::array<int, 8> hits{};
    for (int r = 0; r < 1831; ++r) ++hits[size_t(PopupDailySpinReward::DrawSlot(table, r))];
    EXPECT_EQ(hits, (std::array<int, 8>{300, 50, 140, 270, 270, 300, 500, 1}));
    EXPECT_EQ(PopupDailySpinReward::DrawSlot(table, 1830), 7);  // the last number is the penguin's
}

TEST_F(PopupSpinTest, TheSlotsShowTheTableAndThePrice) {
    Start(0);
    const std::vector<std::string> values = {"x 100", "x 10", "x 50", "x 100a", "x 1", "x 10a", "x 300", "x 1"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(SlotValue(k), values[size_t(k)]) << k;
    EXPECT_EQ(spin()->ImageRewardItems[7]->sprite, "penguin");
    EXPECT_EQ(spin()->ImageRewardItems[3]->sprite, "coin");
    EXPECT_EQ(SlotIconSize(7), glm::vec2(122, 122));
    EXPECT_EQ(world.Find(kSpin + "/Spin/Price")->GetComponent<engine::Text>()->text, "x 5");
    EXPECT_TRUE(world.Find(kSpin + "/Close")->activeSelf());
}

TEST_F(PopupSpinTest, FourJewelsAreRefusedAndFiveArePaidToNothing) {
    Start(4);
    // With 4 the press changes nothing; one jewel more and the same press pays all five.
    for (auto [spins, left] : std::vector<std::pair<bool, int>>{{false, 4}, {true, 0}}) {
        SCOPED_TRACE(spins ? "5 jewels" : "4 jewels");
        PressSpin();
        world.Frame();
        EXPECT_EQ(spin()->IsSpinning(), spins);
        EXPECT_EQ(data()._jewel, left);
        EXPECT_EQ(world.Find(kSpin + "/Close")->activeSelf(), !spins);
        EXPECT_EQ(world.Find(kSpin + "/Sparkle")->activeSelf(), spins);
        data().SaveGem(1);
    }
}

TEST_F(PopupSpinTest, ASecondPressWhileTheWheelTurnsDoesNothing) {
    Start(20);
    PressSpin();
    world.Advance(0.5f);
    PressSpin();
    world.Advance(2.0f);
    PressSpin();
    world.Frame();
    EXPECT_EQ(data()._jewel, 15);
}

TEST_F(PopupSpinTest, TheDrawnSlotComesToRestUnderThePointerAndIsPaid) {
    // r = 1650 is in slot 6 (300 hearts): 300+50+140+270+270+300 = 1330 <= 1650 < 1830.
    Start(5);
    SpinTo(1650);
    EXPECT_EQ(spin()->SelectedSlot(), 6);
    EXPECT_EQ(data()._heart, 300);
    EXPECT_EQ(reward()->_idx, 0);
    EXPECT_EQ(reward()->_imgIcon->sprite, "heart");
    EXPECT_EQ(reward()->_txtCnt->text, "x300");
    EXPECT_FALSE(spin()->IsSpinning());
    // Slot 6's icon stands straight below the pointer's tip, above the wheel's centre.
    const glm::vec3 centre = world.Find(kSpin + "/Wheel")->transform()->position();
    const glm::vec3 icon = world.Find(kSpin + "/Wheel/Slot6/Icon")->transform()->position();
    const glm::vec3 pointer = world.Find(kSpin + "/Pointer")->transform()->position();
    EXPECT_NEAR(icon.x, centre.x, 0.5f);
    EXPECT_GT(icon.y, centre.y);
    EXPECT_NEAR(pointer.x, centre.x, 0.5f);
    EXPECT_GT(pointer.y, icon.y);
    // Tapping the reward flies hearts to the counter and closes it; the wheel may spin again.
    world.input.Click(world.ScreenCentre("Canvas/Popups/PopupItemReward/Collect"));
    world.Advance(1.5f);
    EXPECT_EQ(reward(), nullptr);
    EXPECT_EQ(data()._heart, 300);  // paid once, before the flight
    EXPECT_TRUE(world.Find(kSpin + "/Close")->activeSelf());
}

TEST_F(PopupSpinTest, DrawsFollowTheWeightsOverManySeededSpins) {
    Start(0);
    PopupDailySpinReward& popup = *spin();
    popup.rouletteBody = {};  // the draw alone: no turning
    constexpr int kSpins = 1000000;
    std::array<int, 8> hits{};
    for (int i = 0; i < kSpins; ++i) {
        popup.EndSpin();
        ++hits[size_t(popup.SelectedSlot())];
    }
    // Four one-sided bounds, each failing by chance at most once in four million runs: together
    // at most once in a million.
    const double eps = 1e-6 / 4;
    for (auto [slot, weight] : std::vector<std::pair<int, int>>{{6, 500}, {7, 1}}) {
        const double mu = double(kSpins) * weight / 1831.0;
        EXPECT_GE(hits[size_t(slot)], mu * (1 - LowerDelta(mu, eps))) << "slot " << slot;
        EXPECT_LE(hits[size_t(slot)], mu * (1 + UpperDelta(mu, eps))) << "slot " << slot;
    }
}

TEST_F(PopupSpinTest, ThePenguinIsWonOnceThenItsSlotPaysJewels) {
    Start(10);
    const size_t animals = ZuSpawn::Instance()->_chaList.size();
    SpinTo(1830);
    EXPECT_EQ(reward()->_imgIcon->sprite, "penguin");
    EXPECT_EQ(reward()->_txtCnt->text, "x1");
    EXPECT_EQ(data()._jewel, 5);  // no currency for the penguin
    EXPECT_EQ(data().GetRoulette(), 1);
    EXPECT_EQ(SlotValue(7), "x 150");
    EXPECT_EQ(spin()->ImageRewardItems[7]->sprite, "jewel");
    EXPECT_EQ(SlotIconSize(7), glm::vec2(60, 60));

    world.input.Click(world.ScreenCentre("Canvas/Popups/PopupItemReward/Collect"));
    ExpectPenguinPlaced(animals);
}

// The back key on the penguin's card collects it as the Collect button does: the penguin won is
// placed and saved, not thrown away with slot 7 turned into jewels for good.
TEST_F(PopupSpinTest, TheBackKeyOnThePenguinsCardPlacesThePenguin) {
    Start(10);
    const size_t animals = ZuSpawn::Instance()->_chaList.size();
    SpinTo(1830);
    ASSERT_EQ(reward()->_imgIcon->sprite, "penguin");
    world.input.Back();
    ExpectPenguinPlaced(animals);
}

// The penguin is won when the wheel stops: a full park takes it all the same, rather than
// keeping it in the saved list alone, to appear only after a restart.
TEST_F(PopupSpinTest, AFullParkTakesThePenguinWon) {
    Start(10, /*penguinWon=*/false, /*fullPark=*/true);
    ASSERT_TRUE(ZuSpawn::Instance()->CheckSpawn());
    const size_t animals = ZuSpawn::Instance()->_chaList.size();
    SpinTo(1830);
    world.input.Click(world.ScreenCentre("Canvas/Popups/PopupItemReward/Collect"));
    ExpectPenguinPlaced(animals);
}

TEST_F(PopupSpinTest, AfterThePenguinSlotSevenPays150Jewels) {
    Start(5, /*penguinWon=*/true);
    SpinTo(1830);
    EXPECT_EQ(data()._jewel, 150);
    EXPECT_EQ(reward()->_imgIcon->sprite, "jewel");
    EXPECT_EQ(reward()->_txtCnt->text, "x150");
}

TEST_F(PopupSpinTest, TheBackKeyAndTheBlockerWaitForTheSpinToEnd) {
    Start(5);
    spin()->drawRandom = [](int) { return 0; };
    PressSpin();
    world.Advance(2.0f);
    Qo::PopupManager& manager = *Qo::PopupManager::Instance();
    manager.OnPressEscape();
    manager.OnPressBlocker();
    world.Frame();
    ASSERT_NE(spin(), nullptr);
    world.Advance(5.0f);
    ASSERT_NE(reward(), nullptr);
    manager.OnPressEscape();  // the reward
    world.Frame();
    EXPECT_EQ(reward(), nullptr);
    EXPECT_EQ(data()._heart, 100);
    manager.OnPressBlocker();
    world.Advance(0.3f);
    EXPECT_EQ(spin(), nullptr);
}

TEST_F(PopupSpinTest, InPortraitTheBackgroundReaches100PastEachSide) {
    Start(0);
    auto* bg = static_cast<engine::RectTransform*>(world.Find(kSpin + "/Glow")->transform());
    EXPECT_FLOAT_EQ(bg->offsetMin().x, -100);
    EXPECT_FLOAT_EQ(bg->offsetMax().x, 100);
}

TEST_F(PopupSpinLandscapeTest, InLandscapeTheBackgroundFitsThePopup) {
    Start(0);
    auto* bg = static_cast<engine::RectTransform*>(world.Find(kSpin + "/Glow")->transform());
    EXPECT_FLOAT_EQ(bg->offsetMin().x, 0);
    EXPECT_FLOAT_EQ(bg->offsetMax().x, 0);
}

namespace {

// Whether a disc overlaps an upright rectangle by more than `slack` pixels.
bool DiscOverlaps(glm::vec2 centre, float radius, glm::vec2 lo, glm::vec2 hi, float slack) {
    const glm::vec2 nearest = glm::clamp(centre, lo, hi);
    return glm::length(centre - nearest) < radius - slack;
}

}  // namespace

// No prize picture lies over any slot's label, with the penguin's big picture in slot 7 and with
// the jewels after it, in portrait and in landscape. A label is the text as the font draws it,
// upright at its place; a picture is the disc its drawing fills (the round prize pictures keep
// within nine tenths of their square).
class PopupSpinLabelTest : public PopupSpinTest, public ::testing::WithParamInterface<std::tuple<glm::ivec2, bool>> {
protected:
    PopupSpinLabelTest() : PopupSpinTest(std::get<0>(GetParam())) {}
};

TEST_P(PopupSpinLabelTest, NoPictureCoversALabel) {
    const bool won = std::get<1>(GetParam());
    Start(0, won);
    DejaVuMeasurer measurer;
    const std::string wheel = kSpin + "/Wheel/Slot";
    std::array<glm::vec3, 8> discs{};  // centre, radius
    std::array<std::pair<glm::vec2, glm::vec2>, 8> labels{};
    for (int k = 0; k < 8; ++k) {
        auto* icon = static_cast<engine::RectTransform*>(world.Find(wheel + std::to_string(k) + "/Icon")->transform());
        glm::vec3 c[4];
        icon->GetWorldCorners(c);
        discs[size_t(k)] = glm::vec3((glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f, 0.45f * glm::length(glm::vec2(c[1] - c[0])));
        const auto* text = world.Find(wheel + std::to_string(k) + "/Value")->GetComponent<engine::Text>();
        auto* rect = static_cast<engine::RectTransform*>(text->transform());
        const engine::Rect box = rect->ScreenRect();
        const float scale = glm::length(glm::vec2(rect->localToWorldMatrix()[0]));
        const glm::vec2 half = measurer.Measure(text->text, float(text->fontSize), text->bold) * scale * 0.5f;
        const glm::vec2 mid{box.x + box.width * 0.5f, box.y + box.height * 0.5f};
        labels[size_t(k)] = {mid - half, mid + half};
    }
    EXPECT_GT(discs[7].z, discs[0].z * (won ? 0.9f : 1.9f)) << "slot 7's picture has its size";
    for (int k = 0; k < 8; ++k)
        for (int l = 0; l < 8; ++l)
            EXPECT_FALSE(DiscOverlaps(glm::vec2(discs[size_t(k)]), discs[size_t(k)].z, labels[size_t(l)].first,
                                      labels[size_t(l)].second, 1.0f))
                << "the picture of slot " << k << " covers the label of slot " << l << " (\"" << SlotValue(l) << "\")";
}

INSTANTIATE_TEST_SUITE_P(Wheels, PopupSpinLabelTest,
                         ::testing::Combine(::testing::Values(glm::ivec2(540, 960), glm::ivec2(960, 540)), ::testing::Bool()),
                         [](const auto& info) {
                             const glm::ivec2 screen = std::get<0>(info.param);
                             return std::to_string(screen.x) + "x" + std::to_string(screen.y) +
                                    (std::get<1>(info.param) ? "_PenguinWon" : "_PenguinToWin");
                         });
