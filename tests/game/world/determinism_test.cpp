// The park from a fixed seed: a few thousand fixed frames of the main scene with animals in
// every habitat give one hash of every animal's state. Every random draw goes through the
// engine's seeded generator, so the hash is the same on every run; a change to the walking,
// the probes, the spawning or the draws shows up here.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/ZuData.h"
#include "tests/support/BitHash.h"
#include "tests/support/MainSceneWorld.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuSpawn.h"

namespace {

std::uint64_t RunPark(std::uint32_t seed, int frames) {
    MainSceneWorld world(seed);
    world.SetSaved("UserData", R"({"lastStage":7,"buildLevel":5,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
    world.SaveBuiltPark(24);
    if (!world.Load()) {
        ADD_FAILURE() << world.LastError();
        return 0;
    }
    world.Frame(frames);

    BitHash hash;
    for (const auto& ref : ZuSpawn::Instance()->_chaList) {
        const Actor* a = ref.Get();
        const glm::vec3 p = a->transform()->position();
        const glm::quat q = a->transform()->rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, a->_direction.x, a->_direction.z}) hash.Bits(f);
        hash.Bits(int(a->_eActorState));
        hash.Bits(a->_moveIdx);
        hash.Bits(a->_actorIcon ? 1 : 0);
        hash.Bits(a->_trTarget ? a->_trTarget->GetSiblingIndex() : -1);
    }
    ZuData& data = *ZuData::Instance();
    hash.Bits(data._gold);
    hash.Bits(data._heart);
    return hash.h;
}

}  // namespace

TEST(ParkDeterminism, AFixedSeedGivesTheSameParkAfterThreeThousandFrames) {
    constexpr std::uint64_t kExpected = 0x56d3ad12327b531eull;
    const std::uint64_t first = RunPark(42, 3000);
    EXPECT_EQ(first, RunPark(42, 3000)) << "two runs from one seed";
    EXPECT_EQ(first, kExpected) << std::hex << "the park's hash is now 0x" << first
                                << ": if walking, probes or draws changed on purpose, store the new value";
}
