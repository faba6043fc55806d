// The spawner on the main scene: the saved animals at start, new animals with the close-up,
// the free places of each stage and the park's fullness.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/world/CameraView.h"
#include "mainscreen/ZuUi.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Actor.h"
#include "world/ZuSpawn.h"

namespace {

// The fields other than lastStage are fixed, so a test that uses this changes just the newest
// stage, an index counted from 0.
std::string UserJson(int lastStage) {
    return "{\"lastStage\":" + std::to_string(lastStage) +
           ",\"buildLevel\":1,\"gold\":0,\"heart\":0,\"jewel\":0,\"incubator\":-1}";
}

// Stages 0..7 with these ground levels (clevel 1).
std::string StagesJson(const std::vector<int>& glevels) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < 8; ++i) {
        if (i) s += ",";
        // A stage that the list leaves out gets ground level 0, so StagesJson({5, 0}) gives stage
        // 0 level 5 and stages 1 to 7 level 0.
        const int g = i < glevels.size() ? glevels[i] : 0;
        s += "{\"idx\":" + std::to_string(i) + ",\"glevel\":" + std::to_string(g) + ",\"clevel\":1}";
    }
    return s + "]}";
}

// Each pair is (idx, chaIdx), written in the order given. The saved-order check further down
// compares _chaList with the same vector, so the order matters here.
std::string AnimalsJson(const std::vector<std::pair<int, int>>& kinds) {
    std::string s = R"({"mainInfo":[)";
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i) s += ",";
        s += "{\"idx\":" + std::to_string(kinds[i].first) + ",\"chaIdx\":" + std::to_string(kinds[i].second) + "}";
    }
    return s + "]}";
}

}  // namespace

// Loading is left to each test instead of SetUp, because saved data has to be set before the scene
// loads and reads it.
class SpawnTest : public ::testing::Test {
protected:
    // The frame after Load gives the scene its first update, and the tests expect the saved
    // animals to be in the list after it. A failed ASSERT_TRUE returns from this helper alone, so
    // the calling test would still run on.
    void LoadAndStart() {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
    }
    // Dereferences the instance without a null check, so call it after LoadAndStart().
    ZuSpawn& spawn() { return *ZuSpawn::Instance(); }
    // Counts the listed animals by the stage they were placed in. A stage without animals has no
    // key at all, so comparing whole maps also shows that no other stage was used.
    std::map<int, int> AnimalsPerStage() {
        std::map<int, int> out;
        for (const auto& a : spawn()._chaList) ++out[a->_moveIdx];
        return out;
    }

    MainSceneWorld world;
};

TEST_F(SpawnTest, ANewGamePlacesItsAnimalInStageZeroAndIsFullAtFiveAnimals) {
    LoadAndStart();
    ASSERT_EQ(spawn()._chaList.size(), 1u);
    Actor* first = spawn()._chaList[0].Get();
    EXPECT_EQ(first->_moveIdx, 0);
    EXPECT_EQ(first->_idx, 0);
    EXPECT_EQ(first->_chaidx, 0);
    EXPECT_EQ(first->transform()->parent(), world.Find("World/Animals")->transform());
    // _maxCharacter holds the places still free, not the capacity: stage 0 starts with 10 and its
    // first animal takes one.
    EXPECT_EQ(spawn()._maxCharacter[0], 9);
    EXPECT_EQ(spawn().SetTotalAnimal(), "Total: 1/9");

    // Six requests are two more than fit. The totals run 2/8, 3/7, 4/6 and 5/5, where the park
    // counts as full, and the last two requests change nothing.
    for (int i = 0; i < 6; ++i) spawn().SpawnCharacter(0, i % 4);
    EXPECT_EQ(spawn()._chaList.size(), 5u) << "full once the animals reach the places left (5 >= 10 - 5)";
    EXPECT_TRUE(spawn().CheckSpawn());
    EXPECT_EQ(spawn().SetTotalAnimal(), "Total: 5/5");
    for (const auto& a : spawn()._chaList) EXPECT_EQ(a->_moveIdx, 0);
}

TEST_F(SpawnTest, ANewAnimalGetsTheCloseUpForOneAndAHalfSeconds) {
    LoadAndStart();
    ZuUi& ui = *ZuUi::Instance();
    spawn().SpawnCharacter(0, 2);
    ASSERT_EQ(spawn()._chaList.size(), 2u);
    Actor* placed = spawn()._chaList[1].Get();
    EXPECT_EQ(placed->_chaidx, 2);
    EXPECT_TRUE(ui._allCamera[9]->gameObject()->activeSelf());
    EXPECT_FALSE(ui._allCamera[0]->gameObject()->activeSelf());
    // The close-up camera must follow the animal just placed, not the one that was already in the
    // park.
    EXPECT_EQ(ui._chacterCamera->follow.Get(), placed->transform());
    // The two steps bracket the 1.5 seconds: at 1.4 the close-up is still on, and at 1.6 the main
    // camera must be back.
    world.Advance(1.4f);
    EXPECT_TRUE(ui._allCamera[9]->gameObject()->activeSelf());
    world.Advance(0.2f);
    EXPECT_TRUE(ui._allCamera[0]->gameObject()->activeSelf());
    EXPECT_FALSE(ui._allCamera[9]->gameObject()->activeSelf());
}

TEST_F(SpawnTest, TheNewestStageTakesAnimalsOnlyOnceBuiltButCountsItsPlacesAlready) {
    world.SetSaved("UserData", UserJson(1));
    world.SetSaved("StageData", StagesJson({5, 0}));
    LoadAndStart();
    // Ten requests are more than can go in. With 6 animals there are 4 + 3 = 7 places left, so one
    // more enters; with 7 there are 3 + 3 = 6 left and the rest are refused.
    for (int i = 0; i < 10; ++i) spawn().SpawnCharacter(1, i % 4);
    // Each animal takes one of stage 0's places while stage 1's 3 stay: full at 7 >= 3 + 3.
    EXPECT_EQ(AnimalsPerStage(), (std::map<int, int>{{0, 7}}));
    EXPECT_EQ(spawn()._maxCharacter[0], 3);
    EXPECT_EQ(spawn()._maxCharacter[1], 3);
    // The second number is the places left, which is how the first can be the larger one.
    EXPECT_EQ(spawn().SetTotalAnimal(), "Total: 7/6");
}

// The saved animals of a park with every stage built: each lands in a stage with a free
// place (never the lagoon, which has none), turned a whole number of degrees.
TEST_F(SpawnTest, SavedAnimalsFillTheOpenStagesButNeverOneWithoutPlaces) {
    std::vector<std::pair<int, int>> kinds;
    for (int i = 0; i < 30; ++i) kinds.emplace_back(i % 8, i % 3);
    world.SetSaved("UserData", UserJson(7));
    world.SetSaved("StageData", StagesJson({5, 5, 5, 5, 5, 5, 5, 5}));
    world.SetSaved("CharacterData", AnimalsJson(kinds));
    LoadAndStart();
    ASSERT_EQ(spawn()._chaList.size(), 30u);
    // Capacity by stage index, 31 places in all, so the 30 saved animals fit with one to spare and
    // no stage has to go over its limit.
    const std::vector<int> places{10, 3, 3, 0, 2, 4, 5, 4};
    const std::map<int, int> per = AnimalsPerStage();
    EXPECT_EQ(per.count(3), 0u);
    for (auto [stage, count] : per) {
        EXPECT_LE(count, places[size_t(stage)]) << "stage " << stage;
        EXPECT_EQ(spawn()._maxCharacter[size_t(stage)], places[size_t(stage)] - count) << "stage " << stage;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        Actor* a = spawn()._chaList[i].Get();
        EXPECT_EQ(std::pair(a->_idx, a->_chaidx), kinds[i]) << "in the saved order";
        const glm::quat q = a->transform()->rotation();
        // A turn about the vertical only, by a whole number of degrees from 0 to 179.
        EXPECT_NEAR(std::abs(q.x) + std::abs(q.z), 0.0f, 1e-5f);
        // For a turn about y by an angle d, q.y is sin(d/2) and q.w is cos(d/2), so twice the
        // arctangent gives d back.
        float deg = glm::degrees(2.0f * std::atan2(q.y, q.w));
        // q and -q are the same rotation, and the negated form comes out 360 degrees too low: 90
        // reads as -270 and is lifted back to 90. The -0.5 margin keeps a zero with a tiny
        // negative rounding error from turning into 360.
        if (deg < -0.5f) deg += 360.0f;
        EXPECT_NEAR(deg, std::round(deg), 1e-3f) << i;
        EXPECT_GE(std::round(deg), 0.0f) << i;
        EXPECT_LE(std::round(deg), 179.0f) << i;
    }
}

TEST_F(SpawnTest, MoreSavedAnimalsThanPlacesStillAllComeIntoThePark) {
    // Twelve animals for the 10 places of stage 0, the one stage open in a new game.
    world.SetSaved("CharacterData", AnimalsJson(std::vector<std::pair<int, int>>(12, {0, 1})));
    LoadAndStart();
    EXPECT_EQ(spawn()._chaList.size(), 12u);
    EXPECT_EQ(AnimalsPerStage(), (std::map<int, int>{{0, 12}}));
    // The first ten take the free places, and each of the other two logs one warning but is still
    // placed in stage 0.
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Warning, "no open stage has a free place"), 2);
    // Going over the limit is for saved animals. A new one is refused while the park is full, so
    // the count stays at 12.
    spawn().SpawnCharacter(0, 0);
    EXPECT_EQ(spawn()._chaList.size(), 12u);
}

TEST_F(SpawnTest, TheSavedPenguinComesBackAndAnUnknownKindIsLeftOut) {
    // Three saved animals: an ordinary one, the penguin under idx 100, and a pair that has no
    // template. The last must cost one error line and nothing else, so the penguin ends up second
    // in the list.
    world.SetSaved("CharacterData", AnimalsJson({{0, 0}, {100, 0}, {5, 9}}));
    LoadAndStart();
    ASSERT_EQ(spawn()._chaList.size(), 2u);
    Actor* penguin = spawn()._chaList[1].Get();
    EXPECT_EQ(penguin->gameObject()->name, "Penguin");
    EXPECT_EQ(std::pair(penguin->_idx, penguin->_chaidx), std::pair(100, 0));
    EXPECT_EQ(world.log.CountContaining(engine::LogLevel::Error, "no template for animal (5, 9)"), 1);
}

TEST_F(SpawnTest, PlacedAnimalsWalkBetweenTheWalkPointsOfTheirStage) {
    LoadAndStart();
    world.DismissTitle();
    Actor* a = spawn()._chaList[0].Get();
    // Object names count stages from 1, so Stage1 is the habitat of stage 0, where the first
    // animal lives.
    engine::Transform* habitat = world.Find("Park/Habitats/Stage1")->transform();
    bool walked = false;
    // 1800 frames leave time for several walks. The distance limits are asserted on every frame,
    // so the first step out of the habitat ends the test and names its frame.
    for (int i = 0; i < 60 * 30; ++i) {
        world.Frame();
        // Remembers that the Run state was seen at least once. Without it, an animal that stood
        // still throughout would pass the distance checks.
        walked = walked || a->_eActorState == eActorState::Run;
        const glm::vec3 local = a->transform()->position() - habitat->position();
        ASSERT_LT(std::abs(local.x), 10.0f) << "frame " << i;
        ASSERT_LT(std::abs(local.z), 10.0f) << "frame " << i;
    }
    EXPECT_TRUE(walked);
    EXPECT_EQ(world.log.CountLevel(engine::LogLevel::Error), 0);
}
