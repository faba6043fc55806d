// The egg stand on the main scene: the egg popup's rows, buying an egg (and the refusals that
// take no gold), the twelve-hour countdown on the stand, the hatch button after the hatch time
// (also across a restart), the hatch itself (refused in a full park, the egg kept for later),
// and the wall clock moved back or forward.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ZuData.h"
#include "data/ZuTimer.h"
#include "engine/core/DateTime.h"
#include "engine/core/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/ZuUi.h"
#include "popups/CellEgg.h"
#include "popups/PopupEgg.h"
#include "popups/PopupManager.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ActorIcon.h"
#include "world/EggActor.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

using engine::DateTime;
using engine::Prefs;

namespace {

// Drives the egg stand through real taps and a settable clock, from purchase to hatching. Start
// writes a save with the given gold, loads the scene and clears the title; OpenPopup taps the
// stand's icon and Buy taps a row. MoveClockTo then changes the time and runs a frame, after which
// the tests read the icon, the stored timer and the game data. Those live in singletons belonging
// to the current world in slot_, so pointers to them must be fetched again after NewWorld. An
// incubator of -1 in the save means an empty stand.
std::string User(int gold, int incubator = -1) {
    return R"({"lastStage":0,"buildLevel":1,"gold":)" + std::to_string(gold) + R"(,"heart":0,"jewel":0,"incubator":)" +
           std::to_string(incubator) + "}";
}

class EggStandTest : public ::testing::Test {
protected:
    // Loads the main scene with `gold` and the local clock at `local`, then the first frame
    // and the title.
    void Start(int gold, DateTime local = *DateTime::FromParts(2026, 12, 25, 10, 0, 0)) {
        // Must come first: W() dereferences slot_, which is empty until a world is made. The clock
        // and save are then set before Load, so the scene starts from them.
        NewWorld();
        W().clock->SetLocal(local);
        W().SetSaved("UserData", User(gold));
        ASSERT_TRUE(W().Load()) << W().LastError();
        W().Frame();
        W().DismissTitle();
    }
    // Null when the stand's actor is of another type; StandIcon passes that null on instead of
    // dereferencing it.
    EggActor* Stand() { return dynamic_cast<EggActor*>(ZuUi::Instance()->_eggActor.Get()); }
    ActorIcon* StandIcon() { return Stand() ? Stand()->_actorIcon.Get() : nullptr; }
    // A real tap at the centre of a widget.
    void Tap(engine::GameObject* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->activeInHierarchy()) << widget->name;
        // Brings the layout up to date first, since the tap position is computed from the widget's
        // screen rectangle.
        engine::Canvas::ForceUpdateCanvases();
        W().input.Click(static_cast<engine::RectTransform*>(widget->transform())->ScreenRect().center());
    }
    void TapStand() { Tap(StandIcon()->_btnIcon.Get()); }
    // Gives null when the tap opened nothing or a popup of another kind.
    PopupEgg* OpenPopup() {
        TapStand();
        return dynamic_cast<PopupEgg*>(Qo::PopupManager::Instance()->CurrentPopup.Get());
    }
    void Buy(PopupEgg* popup, int row) { Tap(popup->_allCell.at(size_t(row))->_btnCell.Get()); }
    // The icon is refreshed by the frame, so setting the clock alone would leave the old countdown
    // text in place.
    void MoveClockTo(DateTime local) {
        W().clock->SetLocal(local);
        W().Frame();
    }
    static DateTime At(int h, int m, int s, int day = 25) { return *DateTime::FromParts(2026, 12, day, h, m, s); }

    // A fresh world; the one before it goes first (they share engine-wide state).
    void NewWorld() {
        slot_.reset();
        slot_.emplace();
    }
    ZuUi& ui() { return *ZuUi::Instance(); }
    // Calls the main screen's handler directly, so it also works while an egg incubates and the
    // stand's icon shows a timer in place of its button.
    PopupEgg* OpenFromTheMainScreen() {
        ui().OnClickPopupEgg();
        return dynamic_cast<PopupEgg*>(Qo::PopupManager::Instance()->CurrentPopup.Get());
    }

    MainSceneWorld& W() { return *slot_; }

    // Optional, so that one test can go through several worlds in turn without two existing at
    // once.
    std::optional<MainSceneWorld> slot_;
};

TEST_F(EggStandTest, ThePopupListsOneRowPerRegistryEntryInIndexOrder) {
    Start(0);
    ASSERT_EQ(StandIcon()->eIconType, eIconEvenyType::Click);
    ASSERT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Egg);
    PopupEgg* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    const std::vector<AnimalInfo>& entries = ZuRes::Instance()->_animal;
    // Stops on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(popup->_allCell.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        CellEgg* cell = popup->_allCell[i].Get();
        EXPECT_EQ(cell->_idx, int(i));
        // Object names count from 1 while _idx counts from 0: row 0 is "Egg1".
        EXPECT_EQ(cell->gameObject()->name, "Egg" + std::to_string(i + 1));
        EXPECT_EQ(cell->_name->text, entries[i]._name);
        // Money text for 10000, the amount a purchase takes in the tests below. The row says "Buy"
        // even with no gold at all.
        EXPECT_EQ(cell->_txtPrice->text, "10a");
        EXPECT_EQ(cell->_txtState->text, "Buy");
    }
}

TEST_F(EggStandTest, ABoughtEggCountsDownFrom10To22AndHatchesInTheFirstFrameBelowZero) {
    Start(12000);
    Buy(OpenPopup(), 2);
    ZuData* data = ZuData::Instance();
    EXPECT_EQ(data->_gold, 2000);
    EXPECT_EQ(data->_incubator, 2);
    // The stored value is the moment of hatching, 10:00 plus twelve hours, and not the time of
    // purchase.
    EXPECT_EQ(Prefs::GetString("EggTimer"), At(22, 0, 0).ToString());
    EXPECT_FALSE(Qo::PopupManager::Instance()->IsOpenPopupNow());
    ASSERT_TRUE(ZuUi::Instance()->_eggModel);
    EXPECT_EQ(ZuUi::Instance()->_eggModel->name, "Egg_2");
    EXPECT_EQ(ZuUi::Instance()->_eggModel->transform()->parent(), Stand()->transform());

    struct Case {
        DateTime local;
        eIconEvenyType type;
        const char* text;  // the countdown, while it shows
    };
    // The cases run in order on one world, the clock only moving forward. The hour part is dropped
    // once it is zero, hence "00:01" and not "00:00:01".
    const Case cases[] = {
        {At(10, 0, 0), eIconEvenyType::Timer, "12:00:00"},
        {At(10, 0, 1), eIconEvenyType::Timer, "11:59:59"},
        {At(21, 59, 59), eIconEvenyType::Timer, "00:01"},
        {At(22, 0, 0), eIconEvenyType::Timer, "00:00"},
        {At(22, 0, 0).AddSeconds(0.9), eIconEvenyType::Timer, "00:00"},  // -0.9 s is 0 whole seconds
        {At(22, 0, 1), eIconEvenyType::Click, nullptr},
    };
    for (const Case& c : cases) {
        MoveClockTo(c.local);
        SCOPED_TRACE(c.local.ToString());
        EXPECT_EQ(StandIcon()->eIconType, c.type);
        // The last case has no text, since the icon has become a button by then.
        if (c.text) {
            EXPECT_EQ(StandIcon()->_txtTimer->text, c.text);
        }
    }
    EXPECT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Incubator);
    EXPECT_EQ(data->_incubator, 2);  // ready, not hatched: the tap hatches

    // Counted just before the tap, so the comparison does not depend on how many animals the park
    // starts with.
    const size_t before = ZuSpawn::Instance()->_chaList.size();
    TapStand();
    ASSERT_EQ(ZuSpawn::Instance()->_chaList.size(), before + 1);
    // The new animal carries the index of the row the egg was bought from.
    EXPECT_EQ(ZuSpawn::Instance()->_chaList.back()->_idx, 2);
    EXPECT_EQ(data->_incubator, -1);
    EXPECT_FALSE(ZuUi::Instance()->_eggModel);
    EXPECT_EQ(StandIcon()->eIconType, eIconEvenyType::Click);
    EXPECT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Egg);
    EXPECT_NE(OpenPopup(), nullptr);  // the stand sells eggs again
}

// The countdown stands above the egg on the stand, so the egg shows while it incubates: neither
// the middle nor the top of its shell lies under the countdown, in the park's view.
TEST_F(EggStandTest, TheCountdownLeavesTheEggOnItsStandInSight) {
    Start(10000);
    Buy(OpenPopup(), 0);
    W().Advance(1.0f);  // the popup's close and the camera settle
    ASSERT_TRUE(ZuUi::Instance()->_eggModel);
    ASSERT_EQ(StandIcon()->eIconType, eIconEvenyType::Timer);
    engine::Transform* shell = ZuUi::Instance()->_eggModel->transform()->Find("Model/Shell");
    ASSERT_NE(shell, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect pill = static_cast<engine::RectTransform*>(StandIcon()->_timerIcon->transform())->ScreenRect();
    const engine::Camera* cam = ZuUi::Instance()->_cam.Get();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 middle = shell->position();
    const glm::vec3 top = middle + glm::vec3(0.0f, 0.5f * shell->lossyScale().y, 0.0f);
    for (const glm::vec3& p : {middle, top}) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_FALSE(pill.Contains({s.x, s.y})) << "the countdown (" << pill.x << ", " << pill.y << ", " << pill.width << " x "
                                                << pill.height << ") hides the egg at (" << s.x << ", " << s.y << ")";
    }
}

TEST_F(EggStandTest, ARestartAfterTheHatchTimeShowsTheHatchButtonAtOnce) {
    // Start is not used, because the incubating egg and its timer must both be saved before Load.
    NewWorld();
    // Eleven hours after the stored moment, so a single frame has to be enough to show the button.
    W().clock->SetLocal(At(9, 0, 0, 26));
    W().SetSaved("UserData", User(0, 4));
    W().SetSaved("EggTimer", At(22, 0, 0).ToString());
    ASSERT_TRUE(W().Load()) << W().LastError();
    W().Frame();
    ASSERT_NE(StandIcon(), nullptr);
    EXPECT_EQ(StandIcon()->eIconType, eIconEvenyType::Click);
    EXPECT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Incubator);
    // The model is rebuilt from the saved incubator index; no purchase took place in this world.
    EXPECT_EQ(ZuUi::Instance()->_eggModel->name, "Egg_4");
}

TEST_F(EggStandTest, ARefusedPurchaseTakesNoGoldAndChangesNothing) {
    struct Case {
        const char* what;
        int gold;
        bool eggFirst;  // an egg bought from row 0 incubates already
        bool parkFull;
        int row;
    };
    // 9999 is one below the price. With 30000, a first egg leaves 20000, enough for another, so
    // those refusals come from the occupied stand and not from the gold.
    const Case cases[] = {
        {"too little gold", 9999, false, false, 0},
        {"an egg incubates, same row", 30000, true, false, 0},
        {"an egg incubates, another row", 30000, true, false, 5},
        {"the park is full", 30000, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new world for each case, so an egg or a full park does not carry over.
        Start(c.gold);
        if (c.eggFirst) Buy(OpenPopup(), 0);
        // Sets the limit of eight stages to zero, so there is no room for another animal.
        if (c.parkFull) ZuSpawn::Instance()->_maxCharacter.assign(8, 0);
        ZuData* data = ZuData::Instance();
        // Read after the setup, so that a first purchase counts as the starting point and not as a
        // change.
        const int gold = data->_gold, incubator = data->_incubator;
        const std::string timer = Prefs::GetString("EggTimer");
        PopupEgg* popup = OpenFromTheMainScreen();
        ASSERT_NE(popup, nullptr);
        Buy(popup, c.row);
        EXPECT_EQ(data->_gold, gold);
        EXPECT_EQ(data->_incubator, incubator);
        EXPECT_EQ(Prefs::GetString("EggTimer"), timer);
        EXPECT_TRUE(Qo::PopupManager::Instance()->IsOpenPopupNow());  // a refusal leaves the popup open
    }
}

// A ready egg in a full park: the tap places nothing, so it is refused, says so and takes
// nothing (the egg stays ready on its stand, nothing stored changes); once an animal is sent
// away through the book, the same tap hatches.
TEST_F(EggStandTest, AHatchInAFullParkWaitsOnItsStandUntilThereIsRoom) {
    NewWorld();
    W().clock->SetLocal(At(23, 0, 0));
    W().SetSaved("UserData", User(0, 1));
    W().SetSaved("EggTimer", At(22, 0, 0).ToString());
    // Five rabbits in the meadow, whose places leave room for five: full.
    W().SetSaved("CharacterData", R"({"mainInfo":[{"idx":0,"chaIdx":0},{"idx":0,"chaIdx":0},{"idx":0,"chaIdx":0},)"
                                  R"({"idx":0,"chaIdx":0},{"idx":0,"chaIdx":0}]})");
    ASSERT_TRUE(W().Load()) << W().LastError();
    W().Frame();
    W().DismissTitle();
    ZuSpawn* spawn = ZuSpawn::Instance();
    ZuData* data = ZuData::Instance();
    ASSERT_EQ(spawn->_chaList.size(), 5u);
    ASSERT_TRUE(spawn->CheckSpawn());
    ASSERT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Incubator);

    const nlohmann::ordered_json before = Prefs::Dump();
    TapStand();
    W().Frame();
    EXPECT_EQ(W().Find("Canvas/Toast")->GetComponent<ZuToast>()->shown(), "The park is full");
    EXPECT_EQ(Prefs::Dump(), before) << "nothing stored changes";
    EXPECT_EQ(data->_incubator, 1) << "the egg is not used up";
    EXPECT_EQ(spawn->_chaList.size(), 5u);
    ASSERT_TRUE(ZuUi::Instance()->_eggModel) << "the egg stays on its stand";
    EXPECT_EQ(ZuUi::Instance()->_eggModel->name, "Egg_1");
    EXPECT_EQ(StandIcon()->eIconType, eIconEvenyType::Click);
    EXPECT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Incubator) << "still the hatch button";

    // A rabbit sent away makes room.
    auto press = [&](const std::string& path) {
        W().input.Click(W().ScreenCentre(path));
        W().Advance(0.8f);
    };
    press("Canvas/Main/Bottom/Animals/Button");
    press("Canvas/Popups/PopupAnimal/List/Content/Cell1/Send");
    press("Canvas/Popups/PopupAnimalSend/Send");
    W().Advance(1.0f);
    press("Canvas/Popups/PopupAnimal/Close");
    ASSERT_FALSE(Qo::PopupManager::Instance()->IsOpenPopupNow());
    ASSERT_EQ(spawn->_chaList.size(), 4u);
    ASSERT_FALSE(spawn->CheckSpawn());

    TapStand();
    EXPECT_EQ(data->_incubator, -1);
    ASSERT_EQ(spawn->_chaList.size(), 5u);
    EXPECT_EQ(spawn->_chaList.back()->_idx, 1) << "an animal of the egg's habitat";
    EXPECT_EQ(data->chaList.size(), 5u) << "and saved";
    EXPECT_FALSE(ZuUi::Instance()->_eggModel);
    EXPECT_EQ(StandIcon()->eCurrencyType, eIconCurrency::Egg) << "the stand sells eggs again";
}

TEST_F(EggStandTest, TheClockMovedBackNeverLengthensTheWaitPastTwelveHoursNorHatches) {
    // Exactly the price of one egg, which is enough to buy it.
    Start(10000);
    Buy(OpenPopup(), 1);
    struct Case {
        DateTime local;
        const char* shown;
        eIconEvenyType type;
    };
    // Bought at 10:00, ready after 22:00.
    const Case cases[] = {
        {At(15, 0, 0), "07:00:00", eIconEvenyType::Timer},
        {At(14, 0, 0), "08:00:00", eIconEvenyType::Timer},     // back an hour: an hour longer
        {At(8, 0, 0), "12:00:00", eIconEvenyType::Timer},      // back past the purchase: twelve hours
        {At(20, 0, 0, 24), "12:00:00", eIconEvenyType::Timer},  // a day back: still twelve hours
        {At(20, 0, 1, 24), "11:59:59", eIconEvenyType::Timer},  // and counting down from there
        {At(8, 0, 0, 30), nullptr, eIconEvenyType::Click},      // days forward: ready at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.ToString());
        MoveClockTo(c.local);
        EXPECT_EQ(StandIcon()->eIconType, c.type);
        if (c.shown) {
            EXPECT_EQ(StandIcon()->_txtTimer->text, c.shown);
        }
        // Checks the timer itself and not just the text. It also holds in the last case, where the
        // remaining time is negative.
        EXPECT_LE(ZuTimer::Instance()->GetEggSpendTime(), EggActor::kIncubationSeconds);
    }
    // Even days past the moment the egg stays in the incubator, because hatching needs a tap.
    EXPECT_EQ(ZuData::Instance()->_incubator, 1);
}

}  // namespace
