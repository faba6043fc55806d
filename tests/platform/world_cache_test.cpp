// Which frames draw the cached layer of the world, which copy it and which draw every mesh
// live: the layer holds only meshes that stood still under an unchanged camera and screen, and
// any change to one of them, to the camera or to the screen retires it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/WorldCache.h"

namespace {

using platform::WorldCachePlanner;
using Step = WorldCachePlanner::Step;

constexpr int kWait = WorldCachePlanner::kShortestWait;

engine::DrawList Park(size_t meshes) {
    engine::DrawList list;
    list.hasCamera = true;
    list.camera.view = glm::lookAt(glm::vec3(0, 10, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    for (size_t i = 0; i < meshes; ++i)
        list.meshes.push_back({.mesh = engine::PrimitiveMesh::Box,
                               .model = glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 0, 0)),
                               .color = {0.5f, 0.6f, 0.7f, 1.0f}});
    return list;
}

// The steps of `frames` frames, each made by `frame(n)` for frame n (from 0).
template <typename MakeFrame>
std::vector<Step> Steps(WorldCachePlanner& planner, int frames, MakeFrame frame) {
    std::vector<Step> steps;
    for (int n = 0; n < frames; ++n) steps.push_back(planner.Plan(frame(n)));
    return steps;
}

std::string Names(const std::vector<Step>& steps) {
    std::string out;
    for (Step s : steps) out += s == Step::Live ? 'L' : s == Step::Build ? 'B' : 'U';
    return out;
}

TEST(WorldCachePlanner, BuildsOnceTheWorldStandsStillAndThenCopiesIt) {
    WorldCachePlanner planner;
    const engine::DrawList park = Park(10);
    EXPECT_EQ(Names(Steps(planner, 6, [&](int) { return park; })), std::string(kWait, 'L') + "BUUU");
    for (size_t i = 0; i < park.meshes.size(); ++i) EXPECT_TRUE(planner.cached(i)) << i;
    EXPECT_EQ(planner.cachedCount(), 10u);
}

// Each case changes frame `at` of a still park (built at frame kWait) and says what the frames
// from `at` on are: the change retires the layer. A changed mesh leaves it, and the layer of
// the rest is built again at once; a changed camera or screen waits until they stand still
// again, twice as long as before, since the layer lived only a few frames.
TEST(WorldCachePlanner, AnyChangeToWhatTheLayerShowsRetiresIt) {
    struct Case {
        const char* what;
        void (*change)(engine::DrawList&);
        bool lasting;  // the change stays (else only frame `at` differs, and the next changes back)
        int mesh;      // the mesh that changed; -1: the camera or the screen did
    };
    const Case cases[] = {
        {"a cached mesh moves", [](engine::DrawList& l) { l.meshes[3].model[3].y += 0.01f; }, false, 3},
        {"a cached mesh changes colour", [](engine::DrawList& l) { l.meshes[3].color.g = 0.61f; }, false, 3},
        {"a cached mesh changes shape", [](engine::DrawList& l) { l.meshes[3].mesh = engine::PrimitiveMesh::Sphere; }, false, 3},
        {"a cached mesh leaves the list", [](engine::DrawList& l) { l.meshes.pop_back(); }, true, 9},
        {"the camera moves", [](engine::DrawList& l) { l.camera.view[3].x += 0.01f; }, false, -1},
        {"the clear colour changes", [](engine::DrawList& l) { l.camera.clearColor.b = 0.5f; }, false, -1},
        {"the fog switches on", [](engine::DrawList& l) { l.camera.fog = true; }, false, -1},
        {"the light turns", [](engine::DrawList& l) { l.camera.lightDirection.x = 0.1f; }, false, -1},
        {"the screen is resized", [](engine::DrawList& l) { l.screenHeight = 900; }, true, -1},
    };
    const int at = kWait + 3, frames = at + 10;
    for (const Case& c : cases) {
        WorldCachePlanner planner;
        const engine::DrawList park = Park(10);
        std::vector<Step> steps = Steps(planner, frames, [&](int n) {
            engine::DrawList l = park;
            if (n == at || (c.lasting && n > at)) c.change(l);
            return l;
        });
        std::string expected = std::string(kWait, 'L') + "BUU";
        const int stillFrom = c.lasting ? at : at + 1;
        if (c.mesh < 0) expected += std::string(size_t(stillFrom - at + 2 * kWait), 'L');
        expected += "B";
        expected += std::string(size_t(frames) - expected.size(), 'U');
        EXPECT_EQ(Names(steps), expected) << c.what;
        if (c.mesh >= 0) {
            EXPECT_FALSE(planner.cached(size_t(c.mesh))) << c.what;
            EXPECT_TRUE(planner.cached(0)) << c.what;
        }
    }
}

TEST(WorldCachePlanner, KeepsMovingAndTranslucentMeshesLive) {
    WorldCachePlanner planner;
    engine::DrawList park = Park(10);
    park.meshes[7].color.a = 0.5f;  // translucent: drawn over the world, never in the layer
    std::vector<Step> steps = Steps(planner, 12, [&](int n) {
        engine::DrawList l = park;
        l.meshes[2].model[3].z = 0.1f * float(n);  // walks every frame
        l.meshes[5].color.r = n % 2 ? 0.4f : 0.5f;  // blinks
        return l;
    });
    EXPECT_EQ(Names(steps), std::string(kWait, 'L') + "B" + std::string(12 - kWait - 1, 'U'));
    for (size_t i = 0; i < park.meshes.size(); ++i) EXPECT_EQ(planner.cached(i), i != 2 && i != 5 && i != 7) << i;
}

TEST(WorldCachePlanner, MeshesAddedToTheListAreLiveUntilTheLayerIsBuiltAgain) {
    WorldCachePlanner planner;
    const engine::DrawList park = Park(10);
    std::vector<Step> steps = Steps(planner, 8, [&](int n) {
        engine::DrawList l = park;
        if (n >= kWait + 2) l.meshes.push_back(l.meshes[0]);
        return l;
    });
    EXPECT_EQ(Names(steps), std::string(kWait, 'L') + "BUUUUU");
    EXPECT_FALSE(planner.cached(10));
}

TEST(WorldCachePlanner, DrawsLiveWhileMostMeshesMoveOrTheCameraPans) {
    WorldCachePlanner planner;
    const engine::DrawList park = Park(10);
    // Six of ten meshes walk: a layer of four would cost more than it saves.
    std::vector<Step> walking = Steps(planner, 10, [&](int n) {
        engine::DrawList l = park;
        for (size_t i = 0; i < 6; ++i) l.meshes[i].model[3].z = 0.1f * float(n);
        return l;
    });
    EXPECT_EQ(Names(walking), std::string(10, 'L'));

    WorldCachePlanner panning;
    std::vector<Step> pans = Steps(panning, 10, [&](int n) {
        engine::DrawList l = park;
        l.camera.view[3].x = 0.1f * float(std::min(n, 6));  // pans, then stops at frame 6
        return l;
    });
    EXPECT_EQ(Names(pans), std::string(6 + kWait, 'L') + "BU");
}

TEST(WorldCachePlanner, ACameraThatKeepsMovingIsDrawnLiveAfterAFewShortLayers) {
    WorldCachePlanner planner;
    const engine::DrawList park = Park(10);
    auto jumpsEverySixFrames = [&](int n) {
        engine::DrawList l = park;
        l.camera.view[3].x = float(std::min(n, 600) / 6);  // and stops at frame 600
        return l;
    };
    int builds = 0;
    for (int n = 0; n < 600; ++n) builds += planner.Plan(jumpsEverySixFrames(n)) == Step::Build;
    // Built after 2 still frames, retired 4 later; after 4, retired 2 later; the wait of 8 is
    // never reached.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(planner.wait(), 4 * kWait);
    std::vector<Step> stops = Steps(planner, 50, [&](int n) { return jumpsEverySixFrames(600 + n); });
    EXPECT_EQ(Names(stops), std::string(size_t(4 * kWait), 'L') + "B" + std::string(size_t(50 - 4 * kWait - 1), 'U'));
    // A layer that lived long sets the wait back.
    engine::DrawList moved = jumpsEverySixFrames(600);
    moved.camera.view[3].x += 1;
    planner.Plan(moved);
    EXPECT_EQ(planner.wait(), kWait);
}

TEST(WorldCachePlanner, AbandonAndResetStartOver) {
    WorldCachePlanner planner;
    const engine::DrawList park = Park(4);
    for (int n = 0; n <= kWait; ++n) planner.Plan(park);
    planner.Abandon();  // no target could be made
    EXPECT_FALSE(planner.cached(0));
    EXPECT_EQ(planner.wait(), 2 * kWait);
    // The camera has stood still for kWait + 1 frames of the doubled wait already.
    EXPECT_EQ(Names(Steps(planner, 4, [&](int) { return park; })), std::string(size_t(kWait - 1), 'L') + "B" + std::string(size_t(4 - kWait), 'U'));

    planner.Reset();
    EXPECT_EQ(planner.wait(), kWait);
    EXPECT_EQ(planner.Plan(park), Step::Live);  // no history: the camera has not stood still
}

}  // namespace
