// The main screen controller on the main scene: the ground tap, the counters, the upgrade
// panel, the heart, gift and orca timers, the egg put back after a restart, the title, the
// camera views, the popup buttons and the orca show.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/EffectPool.h"
#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraView.h"
#include "mainscreen/GetGoldText.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"
#include "text/Util.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuSpawn.h"

using engine::Prefs;

namespace {

// An animal that records the icons it is given, and carries one from then on.
class RecordingActor : public Actor {
public:
    // Pairs are kept in call order, so comparing the whole vector checks both what was asked for
    // and how often.
    std::vector<std::pair<eIconEvenyType, eIconCurrency>> icons;
    // The component is added on the first call and reused later, so an animal has at most one from
    // here. Setting `_actorIcon` is what makes the heart timer pass this animal over afterwards.
    void CreateIcon(eIconEvenyType type, eIconCurrency currency) override {
        icons.emplace_back(type, currency);
        if (!held) held = gameObject()->AddComponent<ActorIcon>();
        _actorIcon = held.Get();
    }
    // Kept apart from `_actorIcon`, so a test can clear that field to give the icon back and the
    // next call finds the same component.
    engine::Ref<ActorIcon> held;
};

RecordingActor* MakeAnimal(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<RecordingActor>();
}

// Writes exactly eight stages: missing ones become glevel 0, clevel 1, and entries past the eighth
// are dropped. StagesJson({{1, 3}}) starts with {"idx":0,"glevel":1,"clevel":3} and goes on with
// {"idx":1,"glevel":0,"clevel":1}.
std::string StagesJson(const std::vector<std::pair<int, int>>& levels) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < 8; ++i) {
        auto [g, c] = i < levels.size() ? levels[i] : std::pair{0, 1};
        if (i) s += ",";
        s += "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(g) + ",\"clevel\":" + std::to_string(c) + "}";
    }
    return s + "]}";
}

// The key order and the lack of spaces match what the game writes, because a test compares this
// string with the saved one directly. An `incubator` of -1 means that no egg is incubating.
std::string UserJson(int lastStage, int gold, int heart, int jewel, int incubator = -1) {
    return "{\"lastStage\":" + std::to_string(lastStage) + ",\"buildLevel\":1,\"gold\":" + std::to_string(gold) +
           ",\"heart\":" + std::to_string(heart) + ",\"jewel\":" + std::to_string(jewel) +
           ",\"incubator\":" + std::to_string(incubator) + "}";
}

class MainScreenTest : public ::testing::Test {
protected:
    // Saved data has to be set before this call, as loading and the first frame read it. Tests
    // that must change the scene between the two call `Load` and `Frame` themselves.
    void LoadAndStart() {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
    }
    ZuUi& ui() { return *ZuUi::Instance(); }
    std::string Label(const std::string& path) { return world.Find(path)->GetComponent<engine::Text>()->text; }
    // The pooled copies of `name` that are on loan (active), wherever they are.
    std::vector<engine::GameObject*> ActiveCopies(const std::string& name) {
        // Names are matched exactly, and a copy under a switched-off parent is left out even if
        // its own flag is on.
        std::vector<engine::GameObject*> out;
        engine.ForEachObject([&](engine::GameObject& go) {
            if (go.name == name && go.activeInHierarchy()) out.push_back(&go);
        }, false);
        return out;
    }
    // Looks at the layer's direct children and skips inactive ones, since a text that has finished
    // its rise is switched off.
    std::vector<GetGoldText*> FloatingTexts() {
        std::vector<GetGoldText*> out;
        engine::Transform* layer = world.Find("Canvas/Texts")->transform();
        for (int i = 0; i < layer->childCount(); ++i)
            if (auto* t = layer->GetChild(i)->GetComponent<GetGoldText>(); t && t->gameObject()->activeSelf()) out.push_back(t);
        return out;
    }

    // `engine` below refers to a member of `world`, so `world` must stay declared first.
    MainSceneWorld world;
    engine::Engine& engine = world.engine;
};

}  // namespace

TEST_F(MainScreenTest, FirstGroundTapOfANewGamePays120AndFloatsTheAmountAboveTheFinger) {
    LoadAndStart();
    world.DismissTitle();
    // Starting the game and dismissing the title must not write a save; the first payment does.
    ASSERT_FALSE(Prefs::HasKey("UserData"));
    EXPECT_EQ(Label("Canvas/Main/Top/Coin/Amount"), "0");

    const glm::vec2 finger{270, 520};
    // A press without a release: the coins are paid, saved and shown on the press itself. A new
    // game has one stage at animal level 1, so the base of 100 gives 100 + 100 x 1 / 5 = 120.
    world.input.Press(finger);
    EXPECT_EQ(Prefs::GetString("UserData"), R"({"lastStage":0,"buildLevel":1,"gold":120,"heart":0,"jewel":0,"incubator":-1})");
    EXPECT_EQ(Label("Canvas/Main/Top/Coin/Amount"), "120");

    std::vector<GetGoldText*> texts = FloatingTexts();
    ASSERT_EQ(texts.size(), 1u);
    GetGoldText* text = texts[0];
    EXPECT_EQ(text->_txtExplane->text, "120");
    EXPECT_EQ(text->_txtExplane->fontSize, 30);
    EXPECT_EQ(text->_imgIcon->sprite, "coin");
    // The world point under (x, y + 100) at the far plane, lifted 4 units, back on the screen.
    engine::Camera* cam = ui()._cam.Get();
    glm::vec3 expected = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({finger.x, finger.y + 100, cam->farClipPlane}) +
                                                 glm::vec3(0, 4, 0));
    // The press has already run one frame, so this is not quite the starting point. The rise
    // covers 15 pixels in 0.5 s, which at 30 frames is half a pixel per frame.
    glm::vec3 start = text->transform()->position();
    EXPECT_NEAR(start.x, finger.x, 0.5f);
    EXPECT_NEAR(start.x, expected.x, 0.01f);
    EXPECT_GE(start.y, finger.y + 100);
    EXPECT_NEAR(start.y, expected.y + 15.0f * MainSceneWorld::kDt / 0.5f, 0.01f);  // one frame of the rise
    EXPECT_EQ(start.z, 0.0f);

    world.input.Release();
    world.Frame(26);  // 28 of the rise's 30 frames
    EXPECT_TRUE(text->gameObject()->activeSelf());
    // The press, the release and 26 more frames make 28, and 28 x 0.5 = 14 pixels. Three further
    // frames pass the 30th.
    EXPECT_NEAR(text->transform()->position().y, expected.y + 14.0f, 0.01f);
    world.Frame(3);
    EXPECT_FALSE(text->gameObject()->activeSelf());  // back in the pool after its 0.5 s rise
    // Neither the release nor the frames after it pay a second time.
    EXPECT_EQ(ZuData::Instance()->_gold, 120);
}

// The tap on the park must give way to whatever widget lies under the finger, including texts and
// panel backgrounds that are not buttons.
TEST_F(MainScreenTest, APressOnAnyWidgetPaysNothing) {
    LoadAndStart();
    world.input.Click(world.ScreenCentre("Canvas/Main/Top/Coin"));  // under the title: the title takes it
    EXPECT_EQ(ZuData::Instance()->_gold, 0);
    world.DismissTitle();
    for (const char* path : {"Canvas/Main/Top/Coin", "Canvas/Main/Top/Jewel", "Canvas/Main/Upgrade/Info/Name",
                             "Canvas/Main/Upgrade", "Canvas/Main/Bottom/Spin/Label", "Canvas/Main/Bottom/Settings/Label"}) {
        world.input.Click(world.ScreenCentre(path));
        EXPECT_EQ(ZuData::Instance()->_gold, 0) << path;
    }
    world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));  // opens a popup, pays nothing
    ASSERT_TRUE(Qo::PopupManager::Instance()->IsActive);
    world.input.Click({270, 520});  // the blocker is over the park now
    EXPECT_EQ(ZuData::Instance()->_gold, 0);
    // Opening a popup must not create a save either.
    EXPECT_FALSE(Prefs::HasKey("UserData"));
    world.input.Back();
    ASSERT_FALSE(Qo::PopupManager::Instance()->IsActive);
    // The same point that paid nothing under the popup pays now, which proves that the blocker
    // stopped it and not the place.
    world.input.Click({270, 520});
    EXPECT_EQ(ZuData::Instance()->_gold, 120);
}

// There is no frame between a change and the label check, so the labels have to follow within the
// save call itself.
TEST_F(MainScreenTest, CountersShowTheSavedBalancesAndFollowEveryChange) {
    world.SetSaved("UserData", UserJson(0, 1234, 7, 1234567));
    LoadAndStart();
    EXPECT_EQ(Label("Canvas/Main/Top/Coin/Amount"), "1.23a");
    EXPECT_EQ(Label("Canvas/Main/Top/Heart/Amount"), "7");
    EXPECT_EQ(Label("Canvas/Main/Top/Jewel/Amount"), "1.23b");
    // The argument is added to the balance: 7 + 1000 = 1007, or 1.007 thousand. It shows as 1.01a,
    // so the text is rounded to two decimals, where cutting off would give 1.00a.
    ZuData::Instance()->SaveHeart(1000);
    EXPECT_EQ(Label("Canvas/Main/Top/Heart/Amount"), "1.01a");
    // A negative amount spends; this one takes the whole balance and the label falls back to a
    // plain 0.
    ZuData::Instance()->SaveGem(-1234567);
    EXPECT_EQ(Label("Canvas/Main/Top/Jewel/Amount"), "0");
}

// The coin rows follow base + base x sum / 5: 15 coins with levels summing to 3 give 15 + 9 = 24.
// The price rows follow base + base x clevel / 10: 320 at level 4 gives 320 + 128 = 448. Level 15
// at base 1 gives 2.5, which must become 2, while level 5 at base 5 gives 7.5, which must become
// 8. Rounding halves upwards would fail the first of these.
TEST(GroundTapArithmetic, CoinsAndPricesRoundHalvesToEven) {
    // (base coins, sum of animal levels) -> coins; the comment is the two halves of the sum
    for (auto [base, sum, coins] : std::vector<std::tuple<int, int, int>>{
             {100, 1, 120}, {100, 5, 200}, {100, 7, 240}, {100, 0, 100}, {100, 8, 260},
             {5, 5, 10},    // 5 + 5
             {5, 1, 6},     // 1 + 5
             {25, 1, 30},   // 5 + 25
             {15, 3, 24},   // 9 + 15
             {5, 3, 8},     // 3 + 5
             {1, 5, 2},     // 1 + 1
             {5, 15, 20},   // 15 + 5
             {1, 15, 4},    // 3 + 1
             {1, 25, 6}})   // 5 + 1
        EXPECT_EQ(ZuUi::GroundTapCoins(base, sum), coins) << "base " << base << ", levels " << sum;
    // (clevel, base price) -> hearts; 1.5 -> 2, 2.5 -> 2, 7.5 -> 8
    for (auto [clevel, base, price] : std::vector<std::tuple<int, int, int>>{
             {1, 100, 110}, {4, 320, 448}, {5, 1, 2}, {15, 1, 2}, {5, 5, 8}, {0, 180, 180}})
        EXPECT_EQ(ZuUi::UpgradePrice(clevel, base), price) << "clevel " << clevel << ", base price " << base;
}

TEST_F(MainScreenTest, GroundTapSumsTheAnimalLevelsOfEveryStageReached) {
    world.SetSaved("UserData", UserJson(2, 0, 0, 0));
    // Stages 0 to 2 are reached, so the sum is 3 + 1 + 1 = 5 and the tap pays 200. The level 9 of
    // stage 3 is bait: counting it would make the sum 14 and the payment 380.
    world.SetSaved("StageData", StagesJson({{1, 3}, {1, 1}, {1, 1}, {0, 9}}));
    LoadAndStart();
    world.DismissTitle();
    world.input.Click({270, 520});
    EXPECT_EQ(ZuData::Instance()->_gold, 200);
}

TEST_F(MainScreenTest, NewestStageStoredAs8IsReadAs7AndWrittenBack) {
    world.SetSaved("UserData", UserJson(8, 0, 0, 0));
    // Eight stages have indices 0 to 7, so a stored 8 points past the end of the list.
    world.SetSaved("StageData", StagesJson({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}}));
    LoadAndStart();
    EXPECT_EQ(ZuData::Instance()->_lastStage, 7);  // the panel read it at start
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Name"), "Polar Shore");
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Level"), "3");
    ZuData::Instance()->_lastStage = 8;  // as if a builder had just raised it past the last stage
    world.DismissTitle();
    world.input.Click({270, 520});
    // Seven stages at level 1 and the last at 3 sum to 10, so the tap pays 100 + 200 = 300, the
    // gold expected in the save below.
    EXPECT_EQ(ZuData::Instance()->_gold, ZuUi::GroundTapCoins(100, 7 + 3));
    EXPECT_EQ(ZuData::Instance()->_lastStage, 7);
    EXPECT_EQ(Prefs::GetString("UserData"), UserJson(7, 300, 0, 0));
}

TEST_F(MainScreenTest, PanelShowsTheLastBuiltStageAndUpgradesIt) {
    world.SetSaved("UserData", UserJson(3, 0, 1000, 0));
    // The newest stage is 3, but its glevel is 0, so it is not built yet and the panel has to fall
    // back to index 2. Names and pictures count from one, hence "stage3" for that index.
    world.SetSaved("StageData", StagesJson({{1, 2}, {2, 1}, {1, 4}, {0, 1}}));
    LoadAndStart();
    ZuData& data = *ZuData::Instance();
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Name"), "Bamboo Grove");
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Level"), "4");
    // The expected income comes from the same data call, so this checks which stage is shown and
    // how it is formatted, not the income formula.
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Income"), Util::ChangeMoney(data.TotalGetData(2)));
    EXPECT_EQ(Label("Canvas/Main/Upgrade/UpgradeButton/Price"), "448");  // 4 x 320 x 0.1 + 320
    EXPECT_EQ(world.Find("Canvas/Main/Upgrade/Animal/Picture")->GetComponent<engine::Image>()->sprite, "stage3");

    world.DismissTitle();
    // The click spends 448 of 1000 hearts, leaving 552, and raises the level to 5, so the next
    // price is 5 x 32 + 320 = 480. The neighbouring stage must stay as it was.
    world.input.Click(world.ScreenCentre("Canvas/Main/Upgrade/UpgradeButton"));
    EXPECT_EQ(data._heart, 1000 - 448);
    EXPECT_EQ(data.GetStageData(2)->clevel, 5);
    EXPECT_EQ(data.GetStageData(2)->glevel, 1);  // the ground level is kept
    EXPECT_EQ(data.GetStageData(3)->clevel, 1);
    EXPECT_EQ(Label("Canvas/Main/Upgrade/Info/Level"), "5");
    EXPECT_EQ(Label("Canvas/Main/Upgrade/UpgradeButton/Price"), "480");
    EXPECT_EQ(Label("Canvas/Main/Top/Heart/Amount"), "552");
    std::vector<engine::GameObject*> fx = ActiveCopies("FX_Ch_LevelUp");
    ASSERT_EQ(fx.size(), 1u);
    // The burst belongs at the showcase animal of the upgraded stage, so a wrong stage index would
    // also show up here.
    glm::vec3 showcase = world.Find("Park/Habitats/Stage3/Showcase/Animal")->transform()->position();
    EXPECT_NEAR(glm::distance(fx[0]->transform()->position(), showcase), 0.0f, 1e-4f);

    // Too few hearts: nothing changes, nothing is saved, nothing is shown.
    data._heart = 479;
    // 479 is one heart short of the price. The field was set directly, so it is saved here to make
    // the snapshots below match the state in memory.
    data.SaveUserData();
    const std::string user = Prefs::GetString("UserData"), stages = Prefs::GetString("StageData");
    // Lets the first upgrade's burst end; otherwise the last check would find the old copy and
    // could not tell whether a new one was made.
    world.Advance(2.0f);
    ASSERT_TRUE(ActiveCopies("FX_Ch_LevelUp").empty());
    world.input.Click(world.ScreenCentre("Canvas/Main/Upgrade/UpgradeButton"));
    EXPECT_EQ(data._heart, 479);
    EXPECT_EQ(data.GetStageData(2)->clevel, 5);
    EXPECT_EQ(Prefs::GetString("UserData"), user);
    EXPECT_EQ(Prefs::GetString("StageData"), stages);
    EXPECT_TRUE(ActiveCopies("FX_Ch_LevelUp").empty());
}

TEST_F(MainScreenTest, HeartTimerGivesTheFirstAnimalWithoutAnIconAHeartIconInTheFirstFrameThenEvery20s) {
    // No frame is run yet, because the heart timer fires in the very first one and the animals
    // must be listed by then.
    ASSERT_TRUE(world.Load()) << world.LastError();
    RecordingActor* a = MakeAnimal("A");
    RecordingActor* b = MakeAnimal("B");
    RecordingActor* gone = MakeAnimal("Gone");
    auto& list = ZuSpawn::Instance()->_chaList;
    // The one about to be destroyed stands first, so the search meets the dead entry before any
    // living animal.
    list = {gone, a, b};
    engine::DestroyImmediate(gone->gameObject());  // a dead entry is passed over

    world.Frame();
    using Icon = std::pair<eIconEvenyType, eIconCurrency>;
    const Icon heart{eIconEvenyType::Click, eIconCurrency::Heart};
    // One firing serves one animal, the first in list order without an icon, so B has to wait.
    EXPECT_EQ(a->icons, std::vector<Icon>{heart});
    EXPECT_TRUE(b->icons.empty());

    // Stops just short of the 20 s period; the next 0.2 s crosses it. A still has its icon, so the
    // turn passes to B.
    world.Advance(19.9f, 0.05f);
    EXPECT_TRUE(b->icons.empty());
    world.Advance(0.2f, 0.05f);
    EXPECT_EQ(b->icons, std::vector<Icon>{heart});

    // Every animal carries an icon: the firings find nobody, and the timer still restarts.
    float last = ui()._heartTimer;
    bool restarted = false;
    // 410 ticks of 0.1 s make 41 s, enough for two firings. A drop in the timer between two ticks
    // shows a restart, and 20.1 allows for the period plus one step.
    for (int i = 0; i < 10 * 41; ++i) {
        engine.Tick(0.1f);
        restarted |= ui()._heartTimer < last;
        last = ui()._heartTimer;
        EXPECT_LE(ui()._heartTimer, 20.1f);
    }
    EXPECT_TRUE(restarted);
    EXPECT_EQ(a->icons.size(), 1u);
    EXPECT_EQ(b->icons.size(), 1u);

    // An icon given back between firings is replaced only at the next firing.
    const float untilNext = 20.0f - ui()._heartTimer;
    a->_actorIcon = nullptr;
    // Ends half a second before the firing, and the following second crosses it, so the missing
    // icon alone must not trigger a new one.
    world.Advance(untilNext - 0.5f, 0.1f);
    EXPECT_EQ(a->icons.size(), 1u);
    world.Advance(1.0f, 0.1f);
    EXPECT_EQ(a->icons.size(), 2u);
}

// Both visitors follow one pattern: the timer runs up to its limit, the visitor is switched on
// with a burst, and the timer stands still until the visitor has left.
TEST_F(MainScreenTest, VisitorsComeWhenTheirTimersRunOutAndWaitWithTheirTimersStill) {
    LoadAndStart();
    engine::GameObject* gift = world.Find("World/Gift");
    engine::GameObject* orca = world.Find("World/Orca");
    const float dt = 0.25f;
    // Half of the gift's wait is already counted at start, which leaves about 60 s. The checks
    // stand on both sides of that moment.
    world.Advance(59.5f, dt);  // the gift's timer starts at 60 of 120
    EXPECT_FALSE(gift->activeSelf());
    EXPECT_TRUE(ActiveCopies("FX_AdCurrency").empty());
    world.Advance(1.0f, dt);
    ASSERT_TRUE(gift->activeSelf());
    std::vector<engine::GameObject*> fx = ActiveCopies("FX_AdCurrency");
    ASSERT_EQ(fx.size(), 1u);
    // At the gift's place; the gift has started bobbing up from there since.
    const glm::vec3 at = fx[0]->transform()->position(), gift_at = gift->transform()->position();
    EXPECT_NEAR(glm::distance(glm::vec2(at.x, at.z), glm::vec2(gift_at.x, gift_at.z)), 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_EQ(fx[0]->transform()->localScale, glm::vec3(1.0f));
    // The timer is left above its limit rather than set back to 0, and it must hold exactly this
    // value while the gift waits.
    const float stood = ui()._giftTimer;
    EXPECT_GT(stood, 120.0f);
    world.Advance(10.0f, dt);
    EXPECT_EQ(ui()._giftTimer, stood);  // nothing resets it but the gift's own leaving

    // Counted from the engine's clock because the gift's part has already used up time. The orca
    // has 200 - 60 = 140 s to wait, so this stops one second early and the next step passes it.
    world.Advance(139.0f - engine.time().time, dt);  // the orca's timer starts at 60 of 200
    EXPECT_FALSE(orca->activeSelf());
    world.Advance(2.0f, dt);
    EXPECT_TRUE(orca->activeSelf());
    EXPECT_EQ(ActiveCopies("FX_AdCurrency").size(), 1u);  // the gift's burst has ended meanwhile

    // A visitor that has left (switched off, timer reset) comes back after its whole wait.
    gift->SetActive(false);
    // Switching the gift off is not enough; the timer must be reset too. From 0 the wait is the
    // full 120 s, not the 60 s of the first visit.
    ui()._giftTimer = 0;
    world.Advance(119.0f, dt);
    EXPECT_FALSE(gift->activeSelf());
    world.Advance(1.5f, dt);
    EXPECT_TRUE(gift->activeSelf());
}

TEST_F(MainScreenTest, AnEggIncubatingAtTheLastCloseIsPutBackOnItsStandWithACountdownIcon) {
    struct Case {
        // Chooses between two paths: a stand that already has an icon gets that icon turned into
        // the egg countdown, and one without it is asked to create one.
        bool standHasIcon;
    };
    for (Case c : {Case{false}, Case{true}}) {
        // Each case loads its own world with its own save, so nothing from the first carries over;
        // the fixture's world stays unloaded here.
        MainSceneWorld w;
        w.SetSaved("UserData", UserJson(2, 0, 0, 0, 2));
        w.SetSaved("EggTimer", "2024-12-17 21:45:03");
        ASSERT_TRUE(w.Load()) << w.LastError();
        engine::GameObject* stand = w.Find("World/EggStand");
        auto* recorder = stand->AddComponent<RecordingActor>();
        ActorIcon* icon = nullptr;
        if (c.standHasIcon) {
            icon = stand->AddComponent<ActorIcon>();
            recorder->_actorIcon = icon;
        }
        // Has to be set after loading and before the first frame, since that frame puts the egg
        // back and asks this actor for the icon.
        ZuUi::Instance()->_eggActor = recorder;
        w.Frame();
        engine::GameObject* egg = ZuUi::Instance()->_eggModel.Get();
        ASSERT_NE(egg, nullptr);
        // The number in the name is the saved `incubator` value, 2.
        EXPECT_EQ(egg->name, "Egg_2");
        EXPECT_EQ(egg->transform()->parent(), stand->transform());
        EXPECT_EQ(egg->transform()->localPosition, glm::vec3(0, 1, 0));
        EXPECT_EQ(egg->transform()->localScale, glm::vec3(1));
        if (c.standHasIcon) {
            // The existing icon is reused, so no creation call may be recorded.
            EXPECT_TRUE(recorder->icons.empty());
            EXPECT_EQ(icon->eIconType, eIconEvenyType::Timer);
            EXPECT_EQ(icon->eCurrencyType, eIconCurrency::Egg);
        } else {
            using Icon = std::pair<eIconEvenyType, eIconCurrency>;
            EXPECT_EQ(recorder->icons, (std::vector<Icon>{{eIconEvenyType::Timer, eIconCurrency::Egg}}));
        }
        EXPECT_EQ(Prefs::GetString("EggTimer"), "2024-12-17 21:45:03");  // the countdown goes on from it
    }
}

TEST_F(MainScreenTest, NoEggIsPutOnTheStandWhenNoneIncubates) {
    LoadAndStart();
    // With no save there is no incubating egg; both the reference and the stand's children are
    // checked, so a stray model would be noticed.
    EXPECT_FALSE(ui()._eggModel);
    EXPECT_EQ(world.Find("World/EggStand")->transform()->childCount(), 0);
}

TEST_F(MainScreenTest, TitleFadesOutWhileThePanelsFadeIn) {
    LoadAndStart();
    engine::GameObject* title = world.Find("Canvas/Title");
    auto alpha = [&](const char* path) { return world.Find(path)->GetComponent<engine::CanvasGroup>()->alpha; };
    EXPECT_EQ(alpha("Canvas/Main/Top"), 0.0f);
    world.input.Click(world.ScreenCentre("Canvas/Title"));  // the click lands on the release frame
    const double clicked = engine.time().time;
    // Both fades have already begun on the frame that handled the click.
    EXPECT_LT(alpha("Canvas/Title"), 1.0f);
    EXPECT_GT(alpha("Canvas/Main/Bottom"), 0.0f);
    while (title->activeSelf()) world.Frame();
    // The title switches itself off at the end of a 0.3 s fade. Two frames of tolerance cover the
    // steps at which the click and the end are noticed.
    EXPECT_NEAR(engine.time().time - clicked, 0.3, 2 * MainSceneWorld::kDt);
    EXPECT_EQ(alpha("Canvas/Title"), 0.0f);
    for (const char* panel : {"Canvas/Main/Top", "Canvas/Main/Upgrade", "Canvas/Main/Bottom"}) {
        // The panels take longer than the title, so at this moment they are past half but not
        // finished. Another 0.45 s must complete them.
        EXPECT_GT(alpha(panel), 0.5f) << panel;
        EXPECT_LT(alpha(panel), 1.0f) << panel;
    }
    world.Advance(0.45f);
    for (const char* panel : {"Canvas/Main/Top", "Canvas/Main/Upgrade", "Canvas/Main/Bottom"})
        EXPECT_EQ(alpha(panel), 1.0f) << panel;
}

TEST_F(MainScreenTest, ChangeCameraLeavesOnlyTheChosenViewOn) {
    LoadAndStart();
    ASSERT_EQ(ui()._allCamera.size(), 10u);
    // View 0 comes last on purpose, because the check after the loop expects it to be still on.
    for (int idx : {3, 9, 0}) {
        ui().ChangeCamera(idx);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(ui()._allCamera[size_t(i)]->gameObject()->activeSelf(), i == idx) << idx << " " << i;
        // Gives the real camera time to reach the position of the chosen view.
        world.Advance(1.0f);
        EXPECT_NEAR(glm::distance(ui()._cam->transform()->position(), ui()._allCamera[size_t(idx)]->transform()->position()),
                    0.0f, 1e-3f);
    }
    // Cleared so that the count covers the next call alone. Index 10 is one past the last of the
    // ten views: it must log one error and leave the current view on.
    world.log.Clear();
    ui().ChangeCamera(10);
    EXPECT_EQ(world.log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(ui()._allCamera[0]->gameObject()->activeSelf());
}

TEST_F(MainScreenTest, EachMainButtonOpensItsPopup) {
    LoadAndStart();
    world.DismissTitle();
    Qo::PopupManager* popups = Qo::PopupManager::Instance();
    for (auto [button, kind] : std::vector<std::pair<std::string, Qo::PopupType>>{
             {"Build", Qo::PopupType::PopupBuild}, {"Shop", Qo::PopupType::PopupShop}, {"Spin", Qo::PopupType::PopupSpin},
             {"Animals", Qo::PopupType::PopupAnimal}, {"Settings", Qo::PopupType::PopupSetting}}) {
        world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/" + button + "/Button"));
        EXPECT_EQ(popups->CurrentPopupType, kind) << button;
        EXPECT_TRUE(popups->CurrentPopup) << button;
        // Each popup is closed before the next click, so every button is tried with nothing open
        // above it.
        world.input.Back();
        EXPECT_FALSE(popups->IsActive) << button;
    }
    // The egg popup has no button in the bottom row, so its handler is called directly.
    ui().OnClickPopupEgg();
    EXPECT_EQ(popups->CurrentPopupType, Qo::PopupType::PopupEgg);
}

TEST_F(MainScreenTest, OrcaShowPlacesAPooledOrcaAndItsSplash) {
    LoadAndStart();
    ui().OrcaSpawn();
    engine::Transform* show = world.Find("World/OrcaShow")->transform();
    // Exactly one copy is expected under the show's own node, separate from the visitor at
    // World/Orca.
    ASSERT_EQ(show->childCount(), 1);
    engine::Transform* orca = show->GetChild(0);
    EXPECT_EQ(orca->gameObject()->name, "Orca");
    EXPECT_TRUE(orca->gameObject()->activeInHierarchy());
    EXPECT_NEAR(glm::length(orca->position()), 0.0f, 1e-5f);
    EXPECT_EQ(orca->localScale, glm::vec3(6.0f));
    std::vector<engine::GameObject*> fx = ActiveCopies("FX_Orca_Spawn");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_NEAR(glm::distance(fx[0]->transform()->position(), glm::vec3(9.41581f, 34.33f, 162.37f)), 0.0f, 1e-3f);
    EXPECT_EQ(fx[0]->transform()->localScale, glm::vec3(30.0f));
}

TEST(BareMainScreen, RunsWithEmptySceneReferencesAndWritesNothing) {
    engine::Engine engine;
    // The backend is shared by the whole process, so it is put in before anything reads the
    // preferences.
    Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
    Prefs::SetString("UserData", UserJson(9, 5, 0, 0, 3));
    engine::LogCapture log;
    engine::GameObject::Create("ZuData")->AddComponent<ZuData>();
    // The test adds just the data component, so the instance itself has to provide the controller,
    // with none of the scene's references set.
    ZuUi* ui = ZuUi::Instance();
    ASSERT_NE(ui, nullptr);
    // The save has been read by now, with a stage of 9 and an egg in it. Emptying the store
    // afterwards means that whatever is in it at the end was written by the calls below.
    Prefs::DeleteAll();
    for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60.0f);
    ui->OnClickTitle();
    ui->ChangeCamera(0);
    ui->CreateText(glm::vec3(0), "1", eIconCurrency::Coin);
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(ZuData::Instance()->SaveGold(1));
    // The 5 coins read before the store was emptied plus 1, so the balance lives on in memory.
    EXPECT_EQ(ZuData::Instance()->_gold, 6);
    EXPECT_EQ(Prefs::Dump().size(), 1u) << Prefs::Dump().dump();  // only the coin just paid
    // With no views set even index 0 is out of range, and the call must report that once instead
    // of failing.
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "ChangeCamera"), 1);
    // Removes the shared backend so that the next test does not inherit this one's data.
    Prefs::SetBackend(nullptr);
}
