// The showcase animals: their shows, their income gauges, and the Special one.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "tests/game/world/ParkFixture.h"
#include "data/ZuData.h"
#include "tests/support/MainSceneWorld.h"
#include "world/ActorIcon.h"
#include "world/StageActor.h"

namespace {

// Builds the StageData save with all eight habitats open: idx 0 to 7, each at glevel 5 and clevel
// 1. The separator goes before an entry, and i = 0 gets none, so the array has no trailing comma
// for the parser to trip over.
std::string AllOpen() {
    std::string s = R"({"mainInfo":[)";
    for (int i = 0; i < 8; ++i) s += std::string(i ? "," : "") + "{\"idx\":" + std::to_string(i) + ",\"glevel\":5,\"clevel\":1}";
    return s + "]}";
}

// One unbroken stretch of a single animator state, with its length in game seconds.
struct Segment {
    std::string state;
    double seconds;
};

// The animator's states over `seconds` of frames, as runs of one state; the run still going
// at the end is left out.
std::vector<Segment> Watch(MainSceneWorld& world, const engine::Animator& anim, double seconds) {
    std::vector<Segment> runs;
    // The first run is timed from the call, not from when its state began, so its length can be
    // short and callers should not judge it.
    std::string current = anim.currentState();
    double since = world.engine.time().time;
    const double until = since + seconds;
    while (world.engine.time().time < until) {
        world.Frame();
        if (anim.currentState() == current) continue;
        // A change is noticed only after the frame that made it, so each end of a run is off by up
        // to one frame. Callers allow two frames of error for that reason.
        runs.push_back({current, world.engine.time().time - since});
        current = anim.currentState();
        since = world.engine.time().time;
    }
    return runs;
}

}  // namespace

// Loads the main scene from a save in which all eight habitats are open and built. The saves have
// to be set before Load, which reads them, and the extra frame lets the scene's objects start
// before a test looks at them.
class ShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetSaved("UserData", R"({"lastStage":7,"buildLevel":5,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
        world.SetSaved("StageData", AllOpen());
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
    }
    // Takes the habitat number used in scene names, 1 to 8, which is one more than the actor's
    // _idx. Gives nullptr when the node or its StageActor is missing, so tests assert on it first.
    StageActor* Showcase(int stage) {
        engine::GameObject* go = world.Find("Park/Habitats/Stage" + std::to_string(stage) + "/Showcase/Animal");
        return go ? go->GetComponent<StageActor>() : nullptr;
    }
    MainSceneWorld world;
};

TEST_F(ShowcaseTest, TheBirdGardenAlternatesIdleAForWholeSecondsWithFlyForTwo) {
    StageActor* actor = Showcase(2);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(actor->_anim);
    // The longest idle and a flight take 12 + 2 = 14 s together, so 45 s hold at least four
    // finished runs even at the slowest pace.
    const std::vector<Segment> runs = Watch(world, *actor->_anim, 45.0);
    ASSERT_GE(runs.size(), 4u);
    const double frame = MainSceneWorld::kDt;
    for (size_t i = 1; i < runs.size(); ++i) {  // the first run began before the watch
        const Segment& r = runs[i];
        if (r.state == "Fly") {
            EXPECT_NEAR(r.seconds, 2.0, 2 * frame) << "run " << i;
        } else {
            ASSERT_EQ(r.state, "Idle A") << "run " << i;
            // The idle length is random, so the test checks its distance to the nearest whole
            // second and then the range of that second, 5 to 12.
            EXPECT_NEAR(r.seconds, std::round(r.seconds), 2 * frame) << "run " << i << ": a whole number of seconds";
            EXPECT_GE(std::round(r.seconds), 5.0) << "run " << i;
            EXPECT_LE(std::round(r.seconds), 12.0) << "run " << i;
        }
        EXPECT_NE(r.state, runs[i - 1].state) << "the two alternate";
    }
}

TEST_F(ShowcaseTest, EachOpenHabitatsShowcaseCarriesItsIncomeGauge) {
    for (int s = 1; s <= 8; ++s) {
        StageActor* actor = Showcase(s);
        ASSERT_NE(actor, nullptr) << s;
        EXPECT_EQ(actor->_idx, s - 1);
        ASSERT_TRUE(actor->_actorIcon) << s;
        EXPECT_EQ(actor->_actorIcon->eIconType, eIconEvenyType::Auto) << s;
        EXPECT_EQ(actor->_actorIcon->eCurrencyType, eIconCurrency::Coin) << s;
        EXPECT_EQ(actor->_eActorState, eActorState::None) << "a showcase animal never walks";
    }
    // Every gauge has paid its stage's income once after 5 s (and once only).
    ZuData& data = *ZuData::Instance();
    // The expected pay is summed before time moves, and the gold is compared as a difference, so
    // the starting amount does not matter.
    int sum = 0;
    for (int s = 0; s < 8; ++s) sum += data.TotalGetData(s);
    const int before = data._gold;
    // The extra 0.05 s carries the last frame past the 5 s mark and stays far from 10 s, where a
    // second payment would break the equality.
    world.Advance(5.05f);
    EXPECT_EQ(data._gold - before, sum);
}

TEST_F(ShowcaseTest, SavannaAndOasisPlayNoShowAndTheLagoonSwims) {
    // Keys are habitat numbers as in the scene names, so 5 here is the actor whose _idx is 4.
    const std::vector<std::pair<int, std::string>> expected{{5, "Idle A"}, {7, "Idle A"}, {4, "Swim"}};
    world.Advance(15.0f);  // past the longest idle before a show
    for (const auto& [stage, state] : expected) {
        StageActor* actor = Showcase(stage);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->_anim->currentState(), state) << "stage " << stage;
    }
}

// Nothing is saved before Load, so this is a new game with only habitat 1 open. It needs its own
// world because ShowcaseTest's save opens them all.
TEST(ShowcaseLocked, ALockedHabitatsShowcaseIsOffAndPaysNothing) {
    MainSceneWorld world;
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame();
    EXPECT_TRUE(world.Find("Park/Habitats/Stage1/Showcase/Animal")->activeInHierarchy());
    for (int s = 2; s <= 8; ++s)
        EXPECT_FALSE(world.Find("Park/Habitats/Stage" + std::to_string(s) + "/Showcase/Animal")->activeInHierarchy()) << s;
    ZuData& data = *ZuData::Instance();
    const int before = data._gold;
    world.Advance(5.05f);
    EXPECT_EQ(data._gold - before, data.TotalGetData(0)) << "habitat 1's gauge alone";
}

// The newest habitat's showcase animal wakes with the habitat's first built part, not when the
// habitat unlocks: before that it is off and its gauge pays nothing.
TEST(ShowcaseLocked, TheNewestHabitatsShowcaseWakesWithItsFirstBuiltPart) {
    MainSceneWorld world;
    // lastStage counts from 0, so 1 means that habitats 1 and 2 are open. Habitat 2 has glevel 0,
    // nothing built yet, and the gold is there to pay for its first part.
    world.SetSaved("UserData", R"({"lastStage":1,"buildLevel":5,"gold":5000,"heart":0,"jewel":0,"incubator":-1})");
    world.SetSaved("StageData", R"({"mainInfo":[{"idx":0,"glevel":5,"clevel":1},{"idx":1,"glevel":0,"clevel":1}]})");
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame();
    world.DismissTitle();
    engine::GameObject* showcase = world.Find("Park/Habitats/Stage2/Showcase/Animal");
    EXPECT_FALSE(showcase->activeInHierarchy()) << "habitat 2 is open but nothing of it is built";
    ZuData& data = *ZuData::Instance();
    int before = data._gold;
    world.Advance(5.05f);
    EXPECT_EQ(data._gold - before, data.TotalGetData(0)) << "habitat 1's gauge alone";

    // The part is built through real clicks: the first opens the build popup, and the 0.8 s wait
    // lets it settle so that the second click lands on the button at its final place.
    world.input.Click(world.ScreenCentre("Canvas/Main/Bottom/Build/Button"));
    world.Advance(0.8f);
    world.input.Click(world.ScreenCentre("Canvas/Popups/PopupBuild/List/Content/Stage2/Next/Build"));
    world.Advance(2.5f);  // the part's delay and its rise
    ASSERT_EQ(data.GetStageData(1)->glevel, 1);
    EXPECT_TRUE(showcase->activeInHierarchy()) << "awake with the first part";
    // Read again after the build, so that neither the part's price nor income paid meanwhile
    // enters the difference.
    before = data._gold;
    // The two gauges are at different points of their 5 s cycles: one has run since the load, the
    // other only since its part appeared. A window of 5.05 s still takes in one payment from each.
    world.Advance(5.05f);
    EXPECT_EQ(data._gold - before, data.TotalGetData(0) + data.TotalGetData(1)) << "both gauges";
}

// Uses the small park fixture instead of the main scene, because the actor and its model are put
// together by hand.
class SpecialActorTest : public ParkFixture {};

TEST_F(SpecialActorTest, ASpecialActorShowsNoIconAndSwimsOnce) {
    // With a pool ready to rent from, a missing icon is the actor's own choice and not the result
    // of an empty pool.
    MakeIconPool();
    engine::GameObject* go = engine::GameObject::Create("Special");
    auto* actor = go->AddComponent<StageActor>();
    // The stage kind, the model and its states must all be in place before the first Frame, when
    // the actor picks its show.
    actor->_eStage = eStage::Special;
    auto* anim = engine::GameObject::Create("Model", go->transform())->AddComponent<engine::Animator>();
    for (const char* s : {"Idle A", "Swim"}) {
        engine::AnimatorState state;
        state.name = s;
        state.loop = true;
        anim->states.push_back(state);
    }
    Frame();
    EXPECT_FALSE(actor->_actorIcon);
    EXPECT_EQ(anim->currentState(), "Swim");
    // Well past the 12 s of the longest idle, so a show that alternated like the bird garden's
    // would have left Swim by now.
    Advance(30.0f);
    EXPECT_EQ(anim->currentState(), "Swim");
    EXPECT_FALSE(actor->_actorIcon);
}
