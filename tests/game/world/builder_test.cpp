// The habitats' builders on the main scene: what a saved game shows at start (the parts up to
// each open stage's ground level, the looks of locked and building stages, the newest stage
// stored as 8), raising a part (the camera, the closed popup, the delay, the rise from 7 units
// down, the level saved once it stands, one animation at a time), completing the newest stage
// and ground levels of a complete stage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ZuData.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/world/CameraView.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupManager.h"
#include "text/Util.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Builder.h"
#include "world/ZuBuild.h"

namespace {

// Makes the saved text for all eight stages. Stages beyond the end of glevels get ground level 0,
// so a test lists just the ones it cares about, and each stage has animal level 1.
std::string StagesJson(const std::vector<int>& glevels) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < 8; ++i) {
        if (i) s += ",";
        const int g = i < glevels.size() ? glevels[i] : 0;
        s += "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(g) + ",\"clevel\":1}";
    }
    return s + "]}";
}

// Only the newest stage varies; the money is zero and the build level 1, so a later change in them
// comes from the test's own steps.
std::string UserJson(int lastStage) {
    return "{\"lastStage\":" + std::to_string(lastStage) + R"(,"buildLevel":1,"gold":0,"heart":0,"jewel":0,"incubator":-1})";
}

// The ground level stored for stage s.
int StoredGLevel(int s) {
    // Reads the preferences rather than ZuData, so a level that was raised in memory but not saved
    // does not pass.
    const nlohmann::json stages = nlohmann::json::parse(engine::Prefs::GetString("StageData"));
    return stages["mainInfo"][size_t(s)]["glevel"];
}

// Runs each test on the loaded main scene. Start comes first, because the helpers reach the
// builders, the screen and the data through their global instances.
class BuilderTest : public ::testing::Test {
protected:
    // A negative lastStage writes no save, which gives a new game. A save has to be in place
    // before Load, and the frame after it lets the scene start up.
    void Start(int lastStage = -1, const std::vector<int>& glevels = {}) {
        if (lastStage >= 0) {
            world.SetSaved("UserData", UserJson(lastStage));
            world.SetSaved("StageData", StagesJson(glevels));
        }
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
    }
    Builder& builder(int s) { return *ZuBuild::Instance()->_builder[size_t(s)]; }
    // How many of stage s's parts are switched on, and that they are the first ones.
    int PartsShown(int s) {
        int shown = 0;
        // Counting stops at the first part that is off. With parts on, off, on the result is 1,
        // and the loop below reports part 2.
        for (const auto& part : builder(s)._objUpGrade) {
            if (!part->activeSelf()) break;
            ++shown;
        }
        for (size_t p = size_t(shown); p < builder(s)._objUpGrade.size(); ++p)
            EXPECT_FALSE(builder(s)._objUpGrade[p]->activeSelf()) << "stage " << s << " shows part " << p << " out of order";
        return shown;
    }
    // The incomes stored, as stage s's showcase gauge and the upgrade panel (of its own stage) show them.
    void ExpectIncomeShown(int s) {
        // The expected text comes from the same income and money functions, so this tests that the
        // labels were refreshed after a change, not that the amounts are right.
        const auto income = [](int stage) { return Util::ChangeMoney(ZuData::Instance()->TotalGetData(stage)); };
        EXPECT_EQ(ZuUi::Instance()->_txtGetgold->text, income(ZuUi::PanelStage())) << "the upgrade panel";
        Actor* showcase = ZuUi::Instance()->_StageActor[size_t(s)].Get();
        ASSERT_TRUE(showcase && showcase->_actorIcon);
        EXPECT_EQ(showcase->_actorIcon->_totalCoin->text, income(s)) << "the showcase gauge";
    }
    bool ViewOn(int v) { return ZuUi::Instance()->_allCamera[size_t(v)]->gameObject()->activeSelf(); }
    // Turns the switches of a stage's looks into one word. A building site shows the site and open
    // looks together, a finished stage just the open one, and a combination outside the three
    // known ones gives "mixed".
    std::string Look(int s) {
        Builder& b = builder(s);
        const bool locked = b._lockLook->activeSelf(), site = b._siteLook->activeSelf(), open = b._openLook[0]->activeSelf();
        // The first open look stands for the others below, so they must agree with it first.
        for (const auto& look : b._openLook)
            if (look->activeSelf() != open) return "mixed";
        if (locked && !site && !open) return "locked";
        if (!locked && site && open) return "site";
        if (!locked && !site && open) return "open";
        return "mixed";
    }

    MainSceneWorld world;
};

}  // namespace

TEST_F(BuilderTest, EveryHabitatHasItsPartsWalkPointsAndEffect) {
    Start();
    ASSERT_EQ(ZuBuild::Instance()->_builder.size(), 8u);
    for (int s = 0; s < 8; ++s) {
        Builder& b = builder(s);
        EXPECT_EQ(b._idx, s);
        // The tests below count on five parts in the first stages, where ground level 5 means
        // complete.
        EXPECT_GE(b.PartCount(), 5) << s;
        EXPECT_GE(b._pos.size(), 2u) << s;
        for (const auto& p : b._pos) EXPECT_TRUE(p) << s;
        ASSERT_TRUE(b._effect) << s;
        EXPECT_NE(b._effect->GetComponentInChildren<engine::ParticleSystem>(true), nullptr) << s;
    }
}

TEST_F(BuilderTest, ANewGameShowsTheFirstPartOfStageOneAndLocksTheRest) {
    Start();
    EXPECT_EQ(ZuData::Instance()->_lastStage, 0);
    EXPECT_EQ(PartsShown(0), 1);
    EXPECT_EQ(builder(0)._level, 1);
    // The first part already stands, yet the stage stays a building site until its last part is
    // raised.
    EXPECT_EQ(Look(0), "site");
    for (int s = 1; s < 8; ++s) {
        EXPECT_EQ(PartsShown(s), 0) << s;
        EXPECT_EQ(Look(s), "locked") << s;
    }
}

TEST_F(BuilderTest, StartShowsThePartsOfEveryOpenStageUpToItsGroundLevel) {
    struct Case {
        int lastStage;
        std::vector<int> glevels;
        std::vector<int> shown;   // parts shown per stage
        std::vector<int> levels;  // builders' _level per stage
        int lastAfter;
    };
    // The parts shown stop at five while _level keeps the full stored number: ground level 7 shows
    // 5 parts at level 7. Stages count from 0 to 7, so a stored newest stage of 8 is brought down
    // to 7.
    const Case cases[] = {
        {2, {5, 7, 3}, {5, 5, 3, 0}, {5, 7, 3, 0}, 2},
        {1, {5, 0}, {5, 0, 0}, {5, 0, 0}, 1},            // newest at 0: its set-up level stays
        {0, {9}, {5, 0}, {9, 0}, 0},                      // at most all parts
        {8, {5, 5, 5, 5, 5, 5, 5, 6}, {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 6}, 7},
    };
    for (const Case& c : cases) {
        // Each case needs its own save before loading, so it makes its own world and leaves the
        // fixture's unloaded.
        MainSceneWorld fresh;
        fresh.SetSaved("UserData", UserJson(c.lastStage));
        fresh.SetSaved("StageData", StagesJson(c.glevels));
        ASSERT_TRUE(fresh.Load()) << fresh.LastError();
        fresh.Frame();
        ZuBuild& build = *ZuBuild::Instance();
        for (size_t s = 0; s < c.shown.size(); ++s) {
            Builder& b = *build._builder[s];
            int shown = 0;
            for (const auto& part : b._objUpGrade) shown += part->activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, c.shown[s]) << "last " << c.lastStage << ", stage " << s;
            EXPECT_EQ(b._level, c.levels[s]) << "last " << c.lastStage << ", stage " << s;
        }
        EXPECT_EQ(ZuData::Instance()->_lastStage, c.lastAfter);
        const nlohmann::json user = nlohmann::json::parse(engine::Prefs::GetString("UserData"));
        EXPECT_EQ(user["lastStage"], c.lastAfter) << "the clamped value is saved";
    }
}

TEST_F(BuilderTest, AGroundLevelRaisesTheNextPartAfterTheDelayAndSavesItOnceItStands) {
    Start();
    // The popup is opened first so that the build has something to close.
    Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupBuild);
    world.Frame();
    ASSERT_TRUE(Qo::PopupManager::Instance()->IsActive);

    Builder& b = builder(0);
    // In a new game part 0 already stands, so the next one to rise is part 1.
    engine::GameObject* part = b._objUpGrade[1].Get();
    // The standing height must be read before SetUpgrade, which moves the part 7 units down at
    // once.
    const float y = part->transform()->position().y;
    b.SetUpgrade();
    // The flag belongs to the shared ZuBuild, not to one builder, so a running build blocks the
    // other stages as well.
    EXPECT_TRUE(ZuBuild::Instance()->_isBuild);
    EXPECT_TRUE(ViewOn(1)) << "the camera shows stage 1";
    EXPECT_FALSE(ViewOn(0));
    EXPECT_TRUE(b._effect->activeSelf());
    EXPECT_FLOAT_EQ(part->transform()->position().y, y - 7);
    world.Advance(0.9f);
    EXPECT_FALSE(Qo::PopupManager::Instance()->IsActive) << "the build closed the popup";
    EXPECT_FALSE(part->activeSelf()) << "the part waits out the delay switched off";

    b.SetUpgrade();  // ignored while the animation runs
    builder(1).SetUpgrade();
    // Now 1.1 seconds in: the delay ended somewhere after 0.9, and the part is visible but still
    // on its way up.
    world.Advance(0.2f);
    EXPECT_TRUE(part->activeSelf());
    EXPECT_LT(part->transform()->position().y, y);
    EXPECT_EQ(ZuData::Instance()->GetStageData(0)->glevel, 1) << "the level is saved when the part stands";

    // At 1.9 seconds the rise is over, and the level, the flag and the camera have all followed.
    world.Advance(0.8f);
    EXPECT_FLOAT_EQ(part->transform()->position().y, y);
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    EXPECT_EQ(b._level, 2);
    EXPECT_EQ(StoredGLevel(0), 2);
    EXPECT_EQ(ZuData::Instance()->_buildLevel, 2);
    EXPECT_EQ(PartsShown(0), 2) << "the ignored calls raised nothing";
    // The refused call on the second stage was dropped, not queued: nothing was raised there after
    // the first build ended.
    EXPECT_EQ(StoredGLevel(1), 0);
    EXPECT_TRUE(ViewOn(0)) << "back to the whole park";
    EXPECT_EQ(ZuData::Instance()->_lastStage, 0);
    ExpectIncomeShown(0);
}

TEST_F(BuilderTest, RaisingTheLastPartOpensTheNextStage) {
    // Four of the five parts stand, so a single build completes the stage.
    Start(0, {4});
    builder(0).SetUpgrade();
    // Two seconds cover the delay and the rise together.
    world.Advance(2.0f);
    EXPECT_EQ(PartsShown(0), 5);
    EXPECT_EQ(StoredGLevel(0), 5);
    EXPECT_EQ(ZuData::Instance()->_lastStage, 1);
    const nlohmann::json user = nlohmann::json::parse(engine::Prefs::GetString("UserData"));
    EXPECT_EQ(user["lastStage"], 1);
    EXPECT_EQ(Look(0), "open");
    EXPECT_EQ(Look(1), "site") << "the next stage is now a building site";
    EXPECT_EQ(Look(2), "locked");

    // Its first build raises its first part (the builders start at level 0).
    builder(1).SetUpgrade();
    world.Advance(2.0f);
    EXPECT_EQ(PartsShown(1), 1);
    EXPECT_EQ(StoredGLevel(1), 1);
}

TEST_F(BuilderTest, AGroundLevelOfACompleteStageIsSavedAtOnceWithoutAnAnimation) {
    // All five parts of the first stage stand, so its next level has no part to raise.
    Start(1, {5, 1});
    Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupBuild);
    world.Frame();
    builder(0).SetUpgrade();
    // No time passes between the call and these checks, so the level must be stored within
    // SetUpgrade itself.
    EXPECT_FALSE(ZuBuild::Instance()->_isBuild);
    EXPECT_EQ(StoredGLevel(0), 6);
    EXPECT_EQ(builder(0)._level, 6);
    EXPECT_EQ(ZuData::Instance()->_buildLevel, 6);
    // Going past the last part does not open a further stage; only completing the newest stage
    // does.
    EXPECT_EQ(ZuData::Instance()->_lastStage, 1);
    ExpectIncomeShown(0);
    // The wait gives a closing popup or a camera change time to show, had the call started one.
    world.Advance(0.5f);
    EXPECT_TRUE(Qo::PopupManager::Instance()->IsActive) << "the popup stays open";
    EXPECT_TRUE(ViewOn(0));
}
