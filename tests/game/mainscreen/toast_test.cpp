// The toast beside a refused press, through the real buttons of the main scene: a spend of each
// currency refused by the store shows its line, leaves the store exactly as it was and lies over
// none of the buttons of the screen; the park full and the egg stand busy; one toast at a time,
// its soft sound after the press's click, gone after about 1.5 s; the lines from one table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ZuData.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/ZuUi.h"
#include "tests/support/MainSceneWorld.h"
#include "text/Messages.h"
#include "world/ZuBuild.h"

namespace {

const std::string kRows = "Canvas/Popups/PopupBuild/List/Content/";

std::string User(int gold, int heart, int jewel, int incubator = -1) {
    return R"({"lastStage":0,"buildLevel":1,"gold":)" + std::to_string(gold) + R"(,"heart":)" + std::to_string(heart) +
           R"(,"jewel":)" + std::to_string(jewel) + R"(,"incubator":)" + std::to_string(incubator) + "}";
}

class ToastTest : public ::testing::Test {
protected:
    void Start(const std::string& user) {
        world.SetSaved("UserData", user);
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    void Press(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        world.input.Click(world.ScreenCentre(path));
    }
    ZuToast& toast() { return *world.Find("Canvas/Toast")->GetComponent<ZuToast>(); }
    bool PanelShown() { return world.Find("Canvas/Toast/Panel")->activeInHierarchy(); }
    engine::Rect PanelRect() {
        engine::Canvas::ForceUpdateCanvases();
        return static_cast<engine::RectTransform*>(world.Find("Canvas/Toast/Panel")->transform())->ScreenRect();
    }
    int Plays(const char* clip) {
        int n = 0;
        for (const auto& played : world.engine.Get<engine::AudioService>().nullDevice().history())
            if (std::filesystem::path(played.file).stem() == clip) ++n;
        return n;
    }

    MainSceneWorld world;
};

struct Refusal {
    const char* name;
    std::string user;
    std::vector<std::string> open;  // pressed first, each followed by 0.8 s (popups open)
    std::string press;              // the refused press
    Message says;
    const char* lastDraw = nullptr;  // "today": the free draw is used up
};

class RefusedSpend : public ToastTest, public ::testing::WithParamInterface<Refusal> {};

}  // namespace

TEST_P(RefusedSpend, ShowsItsToastBesideTheRefusalAndChangesNothingStored) {
    const Refusal& c = GetParam();
    if (c.lastDraw) world.SetSaved("LastDailyBonus", engine::Clock::Now().ToString());
    Start(c.user);
    for (const std::string& path : c.open) {
        Press(path);
        world.Advance(0.8f);
    }
    ASSERT_FALSE(PanelShown()) << "no toast before the refused press";
    const nlohmann::ordered_json before = engine::Prefs::Dump();
    const ZuData& data = *ZuData::Instance();
    const int gold = data._gold, heart = data._heart, jewel = data._jewel;

    Press(c.press);
    world.Frame();
    EXPECT_EQ(toast().shown(), Messages::Text(c.says)) << c.name;
    EXPECT_TRUE(PanelShown()) << c.name;
    EXPECT_EQ(engine::Prefs::Dump(), before) << c.name << ": the refusal stays as it was";
    EXPECT_EQ(data._gold, gold) << c.name;
    EXPECT_EQ(data._heart, heart) << c.name;
    EXPECT_EQ(data._jewel, jewel) << c.name;
    // Never over a button a press can reach: what takes a press anywhere under the toast is
    // no button (the toast itself takes none).
    const engine::Rect at = PanelRect();
    for (float x = at.x; x <= at.x + at.width; x += at.width / 8)
        for (float y = at.y; y <= at.y + at.height; y += at.height / 2) {
            const std::vector<engine::RaycastResult> hits = engine::EventSystem::current()->RaycastAll({x, y});
            if (hits.empty()) continue;
            const engine::GameObject* top = hits.front().gameObject.Get();
            EXPECT_EQ(top->GetComponentInParent<engine::Button>(), nullptr)
                << c.name << ": the toast hides " << top->Path() << " at (" << x << ", " << y << ")";
        }

    // Its sound comes after the press's click; then it fades.
    EXPECT_EQ(Plays("Toast"), 0) << c.name;
    world.Advance(0.6f);
    EXPECT_EQ(Plays("Toast"), 1) << c.name;
    world.Advance(1.4f);
    EXPECT_FALSE(PanelShown()) << c.name << ": gone after about 1.5 s";
    EXPECT_EQ(toast().shown(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Currencies, RefusedSpend,
    ::testing::Values(
        Refusal{"ground_upgrade_gold", User(1099, 0, 0), {"Canvas/Main/Bottom/Build/Button"},
                kRows + "Stage1/Habit/Ground/GroundUpgrade", Message::NotEnoughGold},
        Refusal{"egg_gold", User(9999, 0, 0), {"Canvas/Icons/EggStandIcon/Button"},
                "Canvas/Popups/PopupEgg/List/Content/Egg1/Buy", Message::NotEnoughGold},
        Refusal{"panel_hearts", User(0, 109, 0), {}, "Canvas/Main/Upgrade/UpgradeButton", Message::NotEnoughHearts},
        Refusal{"animal_upgrade_hearts", User(0, 109, 0), {"Canvas/Main/Bottom/Build/Button"},
                kRows + "Stage1/Habit/Animal/AnimalUpgrade", Message::NotEnoughHearts},
        Refusal{"premium_draw_jewels", User(0, 0, 99), {"Canvas/Main/Bottom/Shop/Button"},
                "Canvas/Popups/PopupShop/Premium/Buy", Message::NotEnoughJewels},
        Refusal{"common_draw_jewels", User(0, 0, 29), {"Canvas/Main/Bottom/Shop/Button"},
                "Canvas/Popups/PopupShop/Common/Buy", Message::NotEnoughJewels, "today"},
        Refusal{"spin_jewels", User(0, 0, 4), {"Canvas/Main/Bottom/Spin/Button"},
                "Canvas/Popups/PopupDailySpinReward/Spin", Message::NotEnoughJewels}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastTest, AFullParkAndABusyStandSayWhyTheEggIsRefused) {
    world.SaveBuiltPark(400);  // more animals than the habitats hold
    Start(User(50000, 0, 0));
    Press("Canvas/Icons/EggStandIcon/Button");
    world.Advance(0.8f);
    Press("Canvas/Popups/PopupEgg/List/Content/Egg1/Buy");
    world.Frame();
    EXPECT_EQ(toast().shown(), "The park is full");
    EXPECT_EQ(ZuData::Instance()->_gold, 50000);
    EXPECT_EQ(ZuData::Instance()->_incubator, -1);
}

TEST_F(ToastTest, AnEggAlreadyIncubatingIsSaidSo) {
    Start(User(50000, 0, 0));
    Press("Canvas/Icons/EggStandIcon/Button");
    world.Advance(0.8f);
    Press("Canvas/Popups/PopupEgg/List/Content/Egg1/Buy");
    world.Advance(0.5f);
    ASSERT_EQ(ZuData::Instance()->_incubator, 0);
    // The stand shows its countdown now; the popup still opens from code (a developer's popup step).
    ZuUi::Instance()->OnClickPopupEgg();
    world.Advance(0.8f);
    Press("Canvas/Popups/PopupEgg/List/Content/Egg2/Buy");
    world.Frame();
    EXPECT_EQ(toast().shown(), "An egg is already incubating");
    EXPECT_EQ(ZuData::Instance()->_gold, 40000);
    EXPECT_EQ(ZuData::Instance()->_incubator, 0);
}

TEST_F(ToastTest, AGroundUpgradeWhileAPartRisesSaysItIsStillBuilding) {
    Start(User(5000, 0, 0));
    Press("Canvas/Main/Bottom/Build/Button");
    world.Advance(0.8f);
    Press(kRows + "Stage1/Habit/Ground/GroundUpgrade");
    world.Advance(0.3f);
    ASSERT_TRUE(ZuBuild::Instance()->_isBuild);
    Press("Canvas/Main/Bottom/Build/Button");
    world.Advance(0.3f);
    const int gold = ZuData::Instance()->_gold;
    Press(kRows + "Stage1/Habit/Ground/GroundUpgrade");
    world.Frame();
    EXPECT_EQ(toast().shown(), Messages::Text(Message::StillBuilding));
    EXPECT_EQ(ZuData::Instance()->_gold, gold);
}

TEST_F(ToastTest, OneAtATimeAndTheLinesComeFromOneTable) {
    Start(User(0, 0, 0));
    Press("Canvas/Main/Upgrade/UpgradeButton");
    world.Frame();
    ASSERT_EQ(toast().shown(), "Not enough hearts");
    // A translation replaces the table's line; the next toast takes the place of the first.
    Messages::Replace(Message::NotEnoughHearts, "Pas assez de cœurs");
    world.Advance(1.0f);
    Press("Canvas/Main/Upgrade/UpgradeButton");
    world.Frame();
    EXPECT_EQ(toast().shown(), "Pas assez de cœurs");
    int panels = 0;
    for (const auto& child : world.Find("Canvas/Toast")->children()) panels += child->activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(panels, 1);
    world.Advance(1.0f);
    EXPECT_TRUE(PanelShown()) << "the second toast has its own 1.5 s";
    Messages::RestoreDefaults();
    EXPECT_EQ(Messages::Text(Message::NotEnoughHearts), "Not enough hearts");
}
