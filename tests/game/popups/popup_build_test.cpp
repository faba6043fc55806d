// The build popup on the main scene: the price and income arithmetic, the rows a saved game
// shows (upgradeable, next build, locked) and their texts, the two paid upgrades pressed as a
// player would (refused when short, the ground upgrade raising a part and closing the popup,
// nothing taken while a part rises or at the highest level, a complete habitat's level at once),
// scrolling to the newest habitat and every text inside its rect at the widest values.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SpecManager.h"
#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/RectTransform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupBuild.h"
#include "popups/PopupManager.h"
#include "tests/support/DejaVuMeasurer.h"
#include "tests/support/MainSceneWorld.h"
#include "text/Util.h"
#include "world/CellHabitat.h"
#include "world/ZuBuild.h"

namespace {

// Label and Press put this prefix before their paths, so a test names a part from its row down.
// Rows are named from 1 while stage indices start at 0: index 1 is "Stage2".
const std::string kRows = "Canvas/Popups/PopupBuild/List/Content/";

// Builds the saved "StageData" with all eight stages, taking (glevel, clevel) pairs from the front
// of the list. Stages past the end of the list get (0, 1), unbuilt, so a test lists just the
// stages it is about. Pairs beyond the eighth are ignored.
std::string StagesJson(const std::vector<std::pair<int, int>>& levels) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < 8; ++i) {
        auto [g, c] = i < levels.size() ? levels[i] : std::pair{0, 1};
        if (i) s += ",";
        s += "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(g) + ",\"clevel\":" + std::to_string(c) + "}";
    }
    return s + "]}";
}

// The matching saved "UserData". lastStage is a zero-based index, so 1 makes Stage2 the newest
// row. The tail starts with a comma because it follows the heart number directly.
std::string UserJson(int lastStage, int gold, int heart = 0) {
    return "{\"lastStage\":" + std::to_string(lastStage) + ",\"buildLevel\":1,\"gold\":" + std::to_string(gold) +
           ",\"heart\":" + std::to_string(heart) + R"(,"jewel":0,"incubator":-1})";
}

// The order in a test is Start or StartSaved, then OpenPopup, then the row helpers. Those helpers
// dereference the current popup without a check, so they need it open.
class PopupBuildTest : public ::testing::Test {
protected:
    // Both saved entries have to be in place before the world loads, since the load reads them. A
    // failed ASSERT in StartSaved leaves that helper only; the calling test runs on.
    void Start(int lastStage, const std::vector<std::pair<int, int>>& levels, int gold = 0, int heart = 0) {
        world.SetSaved("UserData", UserJson(lastStage, gold, heart));
        world.SetSaved("StageData", StagesJson(levels));
        StartSaved();
    }
    // Called on its own, with nothing saved first, this is the start of a new game.
    void StartSaved() {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    // Opens the popup as the main screen's build button does and waits out its animation.
    void OpenPopup() {
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));
        world.Advance(0.8f);
        ASSERT_NE(popup(), nullptr);
    }
    // Looked up afresh on each call because presses can close the popup and a test may open it
    // again. Gives null when no popup is current or when the current one is of another type.
    PopupBuild* popup() { return dynamic_cast<PopupBuild*>(Qo::PopupManager::Instance()->CurrentPopup.Get()); }
    // "habit", "next" or "lock": the layout row s shows (exactly one).
    std::string Layout(int s) {
        // Counts the active layouts instead of stopping at the first, so a row showing none, or
        // two on top of each other, comes back as "mixed" and fails the comparison.
        CellHabitat& cell = *popup()->_allCell[size_t(s)];
        std::string shown;
        int count = 0;
        // The first element spells out std::pair because the list's type is deduced from it; the
        // bare braces after it are then converted to that type.
        for (auto [layout, name] : {std::pair{&cell._cellHabit, "habit"}, {&cell._cellNext, "next"}, {&cell._cellLock, "lock"}})
            if ((*layout)->activeSelf()) shown = name, ++count;
        return count == 1 ? shown : "mixed";
    }
    float RowHeight(int s) { return static_cast<engine::RectTransform*>(popup()->_allCell[size_t(s)]->transform())->sizeDelta.y; }
    // Also reads texts of layouts that are not shown. A missing object is reported with EXPECT, as
    // ASSERT cannot be used in a function that returns a value, and the empty string lets the test
    // go on.
    std::string Label(const std::string& path) {
        engine::GameObject* go = world.Find(kRows + path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::Text>()->text : "";
    }
    void Press(const std::string& path) { world.input.Click(world.ScreenCentre(kRows + path)); }
    // The live game data, not a copy: reading it after a press shows what the press changed.
    ZuData& data() { return *ZuData::Instance(); }

    MainSceneWorld world;
};

}  // namespace

// Prices are base x level x 0.1 + base and animal income is base x level x 0.5 + base. Halves go
// to the even neighbour: base 5 at level 1 is 5.5 and gives 6, base 15 is 16.5 and gives 16, base
// 25 is 27.5 and gives 28.
TEST(HabitatArithmetic, PricesAndIncomesTakeTheProductWholeThenRoundHalvesToEven) {
    // (base, level) -> value, for the three level-scaled formulas
    const std::vector<std::tuple<int, int, int>> ground = {
        {1000, 3, 1300}, {1000, 0, 1000}, {1000, 1, 1100}, {5, 1, 6}, {15, 1, 16}, {25, 1, 28}, {3500, 7, 5950},
        {6500000, 400, 266500000},  // the product is over 2^31: still a price, not a wrapped one
    };
    for (auto [base, level, price] : ground) EXPECT_EQ(CellHabitat::GroundLevelPrice(base, level), price) << base << " x " << level;
    for (auto [base, level, price] : std::vector<std::tuple<int, int, int>>{{50, 1, 55}, {100, 1, 110}, {5, 1, 6}, {5, 3, 6}})
        EXPECT_EQ(CellHabitat::AnimalLevelPrice(base, level), price) << base << " x " << level;
    // Same rounding with the steeper factor: (1, 1) is 1.5 and (1, 3) is 2.5, and both give 2.
    for (auto [base, level, income] : std::vector<std::tuple<int, int, int>>{{30, 3, 75}, {15, 1, 22}, {1, 1, 2}, {1, 3, 2}, {5, 1, 8}, {32, 0, 32}})
        EXPECT_EQ(CellHabitat::AnimalIncome(base, level), income) << base << " x " << level;
    // The bonus is additive, ten points a level on top of the base: 5 + 3 x 10 = 35. At level 0
    // the base stands alone.
    EXPECT_EQ(CellHabitat::GroundIncomeBonus(5, 3), 35);
    EXPECT_EQ(CellHabitat::GroundIncomeBonus(40, 0), 40);
}

TEST_F(PopupBuildTest, ANewGameShowsStageOneUpgradeableAndTheRestLocked) {
    StartSaved();
    OpenPopup();
    ASSERT_EQ(popup()->_allCell.size(), 8u);
    EXPECT_EQ(Layout(0), "habit");
    EXPECT_FLOAT_EQ(RowHeight(0), 196);
    for (int s = 1; s < 8; ++s) {
        EXPECT_EQ(Layout(s), "lock") << s;
        EXPECT_FLOAT_EQ(RowHeight(s), PopupBuild::kShortRowHeight) << s;
        EXPECT_EQ(popup()->_allCell[size_t(s)]->gameObject()->name, "Stage" + std::to_string(s + 1));
    }
    EXPECT_EQ(Label("Stage1/Habit/Name"), "Sunny Meadow");
    EXPECT_EQ(Label("Stage1/Habit/Animal/Name"), "Rabbits & Lambs");
    EXPECT_EQ(Label("Stage1/Habit/Ground/Level"), "1");
    EXPECT_EQ(Label("Stage1/Habit/Animal/Level"), "1");
    // Money text shortens thousands to the letter a, so 1100 reads "1.1a" and 3500 reads "3.5a".
    EXPECT_EQ(Label("Stage1/Habit/Ground/GroundUpgrade/Price"), "1.1a");  // 1000 x 1 x 0.1 + 1000
    EXPECT_EQ(Label("Stage1/Habit/Animal/AnimalUpgrade/Price"), "110");
    EXPECT_EQ(Label("Stage1/Habit/Ground/Bonus"), "10%");
    EXPECT_EQ(Label("Stage1/Habit/Animal/Income"), "22");  // 15 x 1 x 0.5 + 15 = 22.5
    // The expected text goes through the game's own total and formatter, so this checks that the
    // row shows the total, not how the total is worked out.
    EXPECT_EQ(Label("Stage1/Habit/Income/Amount"), Util::ChangeMoney(data().TotalGetData(0)));
    EXPECT_EQ(Label("Stage2/Next/Name"), "Bird Garden") << "every row is filled, whatever it shows";
    EXPECT_EQ(Label("Stage2/Next/Build/Price"), "3.5a");
}

// What decides between "next" and "habit" for the newest stage is its glevel: 0 here gives "next".
// Stages after lastStage are locked.
TEST_F(PopupBuildTest, TheNewestStageBeforeItsFirstBuildIsTheNextRow) {
    Start(1, {{5, 2}, {0, 1}});
    OpenPopup();
    EXPECT_EQ(Layout(0), "habit");
    EXPECT_EQ(Layout(1), "next");
    EXPECT_FLOAT_EQ(RowHeight(1), PopupBuild::kShortRowHeight);
    for (int s = 2; s < 8; ++s) EXPECT_EQ(Layout(s), "lock") << s;
    EXPECT_EQ(Label("Stage2/Next/Name"), "Bird Garden");
    EXPECT_EQ(Label("Stage2/Next/Build/Price"), "3.5a");
}

TEST_F(PopupBuildTest, TheNewestStageStoredAs8ShowsEveryRowUpgradeableAndIsSavedAs7) {
    Start(8, {{5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 3}});
    // Set after the load, so the value is 8 when the popup opens whatever the load made of the
    // saved one.
    data()._lastStage = 8;  // as the last build leaves it
    OpenPopup();
    for (int s = 0; s < 8; ++s) EXPECT_EQ(Layout(s), "habit") << s;
    // Eight stages have indices 0 to 7. The corrected value must be both in memory and in the
    // saved text.
    EXPECT_EQ(data()._lastStage, 7);
    EXPECT_EQ(nlohmann::json::parse(engine::Prefs::GetString("UserData"))["lastStage"], 7);
}

// The gold goes at the press, but the level is stored only once the part stands, so the two are
// checked at different times: the popup is gone by 0.5 s and the level is there by 2 s.
TEST_F(PopupBuildTest, TheFirstBuildOfTheNextStageRaisesItsFirstPartAndClosesThePopup) {
    Start(1, {{5, 1}, {0, 1}}, 5000);
    OpenPopup();
    Press("Stage2/Next/Build");
    EXPECT_EQ(data()._gold, 1500) << "3500 x 0 x 0.1 + 3500";
    EXPECT_TRUE(ZuBuild::Instance()->_isBuild);
    world.Advance(0.5f);
    EXPECT_FALSE(Qo::PopupManager::Instance()->IsActive);
    world.Advance(1.5f);
    EXPECT_EQ(data().GetStageData(1)->glevel, 1);
    // Parts count from 0 and levels from 1: level 1 shows part 0 of the stage's builder.
    EXPECT_TRUE(ZuBuild::Instance()->_builder[1]->_objUpGrade[0]->activeSelf());

    OpenPopup();
    EXPECT_EQ(Layout(1), "habit") << "built once, the row offers both upgrades";
    EXPECT_EQ(Label("Stage2/Habit/Ground/GroundUpgrade/Price"), "3.85a");
}

// The builders raise one part at a time: a ground upgrade or first build pressed while a part
// still rises would raise nothing, so it takes nothing and the button says why.
TEST_F(PopupBuildTest, AGroundUpgradeWhileAPartRisesTakesNothingAndSaysItIsBuilding) {
    // At level 1 the price is 1000 x 1 x 0.1 + 1000 = 1100, which leaves 3900. That still covers
    // the next price of 1200, so the refusal below comes from the rising part and not from the
    // balance.
    Start(0, {{1, 1}}, 5000);
    OpenPopup();
    Press("Stage1/Habit/Ground/GroundUpgrade");
    EXPECT_EQ(data()._gold, 3900);
    // These 0.3 s and the 0.8 s inside OpenPopup must together stay shorter than the rise, or the
    // second press would meet a finished part.
    world.Advance(0.3f);
    OpenPopup();  // opened again while the part still rises
    ASSERT_TRUE(ZuBuild::Instance()->_isBuild);
    EXPECT_EQ(Label("Stage1/Habit/Ground/GroundUpgrade/Caption"), CellHabitat::kBuildingCaption);
    Press("Stage1/Habit/Ground/GroundUpgrade");
    EXPECT_EQ(data()._gold, 3900) << "nothing taken while the part rises";
    world.Advance(2.0f);
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    EXPECT_EQ(data().GetStageData(0)->glevel, 2);
    ASSERT_TRUE(Qo::PopupManager::Instance()->IsActive) << "the popup opened again stays open";
    EXPECT_EQ(Label("Stage1/Habit/Ground/GroundUpgrade/Caption"), "Upgrade") << "the part stands: the button is back";
    EXPECT_EQ(Label("Stage1/Habit/Ground/Level"), "2") << "and the row shows the level it raised";
    EXPECT_EQ(Label("Stage1/Habit/Ground/GroundUpgrade/Price"), "1.2a");
    Press("Stage1/Habit/Ground/GroundUpgrade");
    EXPECT_EQ(data()._gold, 2700) << "the next level, 1000 x 2 x 0.1 + 1000";
}

// 8000 pays for the 3500 build twice over, so a second charge would show as 1000 left instead of
// 4500.
TEST_F(PopupBuildTest, TheFirstBuildPressedAgainWhileItsPartRisesTakesNothing) {
    Start(1, {{5, 1}, {0, 1}}, 8000);
    OpenPopup();
    Press("Stage2/Next/Build");
    EXPECT_EQ(data()._gold, 4500);
    world.Advance(0.3f);
    OpenPopup();
    ASSERT_EQ(Layout(1), "next") << "the level is saved when the part stands";
    EXPECT_EQ(Label("Stage2/Next/Build/Caption"), CellHabitat::kBuildingCaption);
    Press("Stage2/Next/Build");
    EXPECT_EQ(data()._gold, 4500);
    world.Advance(2.0f);
    EXPECT_EQ(data().GetStageData(1)->glevel, 1);
}

// At the highest level a stage can have, neither upgrade of its row takes anything.
TEST_F(PopupBuildTest, UpgradesAtTheHighestLevelTakeNothing) {
    constexpr int kTop = StageInfoData::kMaxLevel;
    // Both balances are close to the largest 32-bit int, 2147483647.
    Start(1, {{kTop, kTop}, {1, 1}}, 2000000000, 2000000000);
    OpenPopup();
    Press("Stage1/Habit/Ground/GroundUpgrade");
    Press("Stage1/Habit/Animal/AnimalUpgrade");
    EXPECT_EQ(data()._gold, 2000000000);
    EXPECT_EQ(data()._heart, 2000000000);
    EXPECT_EQ(data().GetStageData(0)->glevel, kTop);
    EXPECT_EQ(data().GetStageData(0)->clevel, kTop);
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    // The same kind of press on a lower stage does go through, which shows that presses reach the
    // buttons and that the refusals above belong to the level.
    Press("Stage2/Habit/Animal/AnimalUpgrade");
    EXPECT_EQ(data().GetStageData(1)->clevel, 2) << "a stage below the top still upgrades";
}

TEST_F(PopupBuildTest, AnUpgradeTheBalanceCannotPayDoesNothing) {
    // Each balance is exactly one short of its level 1 price, 1100 gold and 110 hearts, so a
    // comparison off by one would let an upgrade through.
    Start(0, {{1, 1}}, 1099, 109);
    OpenPopup();
    Press("Stage1/Habit/Ground/GroundUpgrade");
    Press("Stage1/Habit/Animal/AnimalUpgrade");
    EXPECT_EQ(data()._gold, 1099);
    EXPECT_EQ(data()._heart, 109);
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    EXPECT_EQ(data().GetStageData(0)->glevel, 1);
    EXPECT_EQ(data().GetStageData(0)->clevel, 1);
    EXPECT_TRUE(Qo::PopupManager::Instance()->IsActive);
}

TEST_F(PopupBuildTest, AnAnimalUpgradeTakesTheHeartsAndShowsTheNewLevel) {
    // With no gold at all, the upgrade can be paid only from hearts.
    Start(1, {{5, 1}, {2, 4}}, 0, 1000);
    OpenPopup();
    Press("Stage2/Habit/Animal/AnimalUpgrade");
    EXPECT_EQ(data()._heart, 1000 - 252) << "180 x 4 x 0.1 + 180";
    EXPECT_EQ(data().GetStageData(1)->clevel, 5);
    // The animal upgrade leaves the ground level as it was.
    EXPECT_EQ(data().GetStageData(1)->glevel, 2);
    EXPECT_EQ(Label("Stage2/Habit/Animal/Level"), "5");
    EXPECT_EQ(Label("Stage2/Habit/Animal/AnimalUpgrade/Price"), "270");
    // Level 5 on a base of 32 gives 32 x 5 x 0.5 + 32 = 112.
    EXPECT_EQ(Label("Stage2/Habit/Animal/Income"), Util::ChangeMoney(CellHabitat::AnimalIncome(32, 5)));
    EXPECT_EQ(Label("Stage2/Habit/Income/Amount"), Util::ChangeMoney(data().TotalGetData(1)));
    EXPECT_TRUE(Qo::PopupManager::Instance()->IsActive);
}

// A stage at glevel 5 has no part left to raise, so the new level is stored within the press, and
// the saved text is read before any time passes.
TEST_F(PopupBuildTest, AGroundUpgradeOfACompleteStageIsSavedAtOnceAndTheRowShowsIt) {
    Start(1, {{5, 1}, {1, 1}}, 5000);
    OpenPopup();
    Press("Stage1/Habit/Ground/GroundUpgrade");
    EXPECT_EQ(data()._gold, 3500) << "1000 x 5 x 0.1 + 1000";
    EXPECT_EQ(data().GetStageData(0)->glevel, 6);
    EXPECT_EQ(nlohmann::json::parse(engine::Prefs::GetString("StageData"))["mainInfo"][0]["glevel"], 6);
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    // By this time a popup closed by a first build would be gone, so one still active here was
    // never told to close.
    world.Advance(0.5f);
    EXPECT_TRUE(Qo::PopupManager::Instance()->IsActive) << "no animation: the popup stays open";
    EXPECT_EQ(Label("Stage1/Habit/Ground/Level"), "6");
    EXPECT_EQ(Label("Stage1/Habit/Ground/GroundUpgrade/Price"), "1.6a") << "the price of the next level, not the one paid";
    EXPECT_EQ(Label("Stage1/Habit/Ground/Bonus"), "60%");
}

TEST_F(PopupBuildTest, MovePosBringsTheRowBeforeTheNewestToTheTop) {
    Start(3, {{5, 1}, {5, 1}, {5, 1}, {2, 1}});
    OpenPopup();
    PopupBuild& p = *popup();
    p.MovePos();
    // The rects are read straight after the move, so the layout has to be brought up to date
    // first.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect view = static_cast<engine::RectTransform*>(p._scrollRect->transform())->ScreenRect();
    const engine::Rect row = static_cast<engine::RectTransform*>(p._allCell[2]->transform())->ScreenRect();
    // Screen y grows upwards, so y + height is the top edge of a rect.
    EXPECT_NEAR(row.y + row.height, view.y + view.height, 1.0f) << "row 3's top at the list's top";

    data()._lastStage = 0;  // no row before the newest one: the top of the list
    p.MovePos();
    EXPECT_FLOAT_EQ(p._scrollRect->verticalNormalizedPosition(), 1.0f);
}

TEST_F(PopupBuildTest, EveryRowTextFitsItsRectAtTheWidestValues) {
    DejaVuMeasurer measurer;
    // Set before the scene loads, so the texts are measured with this font from the start.
    world.engine.Get<engine::RenderService>().SetTextMeasurer(&measurer);
    // These levels put all three layouts on screen: Stage1 upgradeable, Stage2 next and Stage3
    // locked.
    Start(1, {{5, 1}, {0, 1}});
    OpenPopup();
    // The longest names of the ground table; amounts as wide as money text gets below 2^31
    // (three digits, two decimals, a unit letter); levels of six digits.
    std::string gname, cname;
    for (int s = 0; s < 8; ++s) {
        // The ground table is numbered from 1. The longest name is picked by its length in bytes,
        // not by its measured width.
        auto g = SpecManager::GetGroundSpec(s + 1);
        ASSERT_TRUE(g);
        if (g->GName.size() > gname.size()) gname = g->GName;
        if (g->CName.size() > cname.size()) cname = g->CName;
    }
    const std::string money = "888.88b", level = "888888";
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Stage1/Habit/Name", gname},
        {"Stage1/Habit/Income/Amount", money},
        {"Stage1/Habit/Ground/Level", level},
        {"Stage1/Habit/Ground/Bonus", money + "%"},
        {"Stage1/Habit/Ground/GroundUpgrade/Price", money},
        {"Stage1/Habit/Animal/Name", cname},
        {"Stage1/Habit/Animal/Level", level},
        {"Stage1/Habit/Animal/Income", money},
        {"Stage1/Habit/Animal/AnimalUpgrade/Price", money},
        {"Stage2/Next/Name", gname},
        {"Stage2/Next/Build/Price", money},
        {"Stage1/Habit/Ground/GroundUpgrade/Caption", CellHabitat::kBuildingCaption},  // the longer of its two
        {"Stage2/Next/Build/Caption", CellHabitat::kBuildingCaption},
    };
    // These labels are measured with the text they already have; the paths of the replaced ones
    // are added further down so that one loop checks both kinds.
    std::vector<std::string> fixed = {"Stage1/Habit/Ground/Caption", "Stage1/Habit/Ground/BonusCaption", "Stage2/Next/Caption",
                                      "Stage3/Locked/Title", "Stage3/Locked/Hint"};
    // Written after the popup has opened, because opening fills the rows and would overwrite these
    // texts.
    for (const auto& [path, text] : texts) world.Find(kRows + path)->GetComponent<engine::Text>()->text = text;
    for (const auto& [path, text] : texts) fixed.push_back(path);
    // Show the short layouts' texts too: they are measured in their own rects.
    popup()->_allCell[1]->_cellNext->SetActive(true);
    engine::Canvas::ForceUpdateCanvases();
    for (const std::string& path : fixed) {
        engine::GameObject* go = world.Find(kRows + path);
        ASSERT_NE(go, nullptr) << path;
        const auto* label = go->GetComponent<engine::Text>();
        const engine::Rect r = static_cast<engine::RectTransform*>(go->transform())->rect();
        EXPECT_LE(label->preferredWidth(), r.width) << path << ": \"" << label->text << "\"";
    }
    // The measurer lives in this test's body while the world belongs to the fixture and outlives
    // it, so the render service must let go of the pointer here.
    world.engine.Get<engine::RenderService>().SetTextMeasurer(nullptr);
}
