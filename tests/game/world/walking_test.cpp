// The animals of the main scene keep walking: no scenery makes one stand for good. A new
// game's one animal over a minute, in a dozen seeds, and every animal of a full park over
// thirty minutes of game time at fixed steps.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Actor.h"
#include "world/ZuSpawn.h"

namespace {

// Steps the world for `windows` windows of `windowSeconds` each and returns, per animal of the
// spawner's list, the number of windows in which it walked (covered at least `kWalked` units).
std::vector<int> WindowsWalked(MainSceneWorld& world, int windows, float windowSeconds, float dt) {
    constexpr float kWalked = 0.5f;
    const auto& animals = ZuSpawn::Instance()->_chaList;
    std::vector<int> walked(animals.size(), 0);
    std::vector<glm::vec3> last(animals.size());
    for (size_t i = 0; i < animals.size(); ++i) last[i] = animals[i]->transform()->position();
    const int steps = int(windowSeconds / dt + 0.5f);
    for (int w = 0; w < windows; ++w) {
        std::vector<float> path(animals.size(), 0.0f);
        for (int s = 0; s < steps; ++s) {
            world.engine.Tick(dt);
            for (size_t i = 0; i < animals.size(); ++i) {
                const glm::vec3 p = animals[i]->transform()->position();
                path[i] += glm::distance(p, last[i]);
                last[i] = p;
            }
        }
        for (size_t i = 0; i < animals.size(); ++i)
            if (path[i] >= kWalked) ++walked[i];
    }
    return walked;
}

}  // namespace

// Idling lasts 2 to 7 s, so a walking animal walks in every 10-second window.
TEST(ParkWalking, ANewGamesAnimalWalksInEveryTenSecondsOfAMinuteInADozenSeeds) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        MainSceneWorld world(seed);
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        ASSERT_EQ(ZuSpawn::Instance()->_chaList.size(), 1u);
        const std::vector<int> walked = WindowsWalked(world, 6, 10.0f, MainSceneWorld::kDt);
        EXPECT_EQ(walked[0], 6) << "seed " << seed << ": the animal walked in " << walked[0] << " of 6 ten-second windows";
    }
}

TEST(ParkWalking, EveryAnimalOfAFullParkWalksInMostHalfMinutesOverThirtyMinutes) {
    MainSceneWorld world(7);
    world.SetSaved("UserData", R"({"lastStage":7,"buildLevel":5,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
    world.SaveBuiltPark(31);
    ASSERT_TRUE(world.Load()) << world.LastError();
    world.Frame();
    const auto& animals = ZuSpawn::Instance()->_chaList;
    ASSERT_EQ(animals.size(), 31u);
    ASSERT_TRUE(ZuSpawn::Instance()->CheckSpawn()) << "every habitat full";

    // The body probe looks along +z whatever way an animal faces: anything that stood still on
    // layer 10 would stop an animal idling south of it every time it set off.
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>(true))
        EXPECT_NE(c->gameObject()->layer, 10) << c->gameObject()->name << " stands on layer 10";

    constexpr int kWindows = 60;  // thirty minutes of half-minute windows
    const std::vector<int> walked = WindowsWalked(world, kWindows, 30.0f, 1.0f / 30.0f);
    for (size_t i = 0; i < walked.size(); ++i)
        EXPECT_GE(walked[i], kWindows / 2) << animals[i]->gameObject()->name << " in habitat " << animals[i]->_moveIdx
                                          << " walked in " << walked[i] << " of " << kWindows << " half-minute windows";
}
