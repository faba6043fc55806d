// ParticleSystem: bursts and rate emit the right counts, particles die after their lifetime,
// Play/Stop/Clear/Simulate/Rewind, determinism, and what lands in the draw list.
#include <gtest/gtest.h>

#include "engine/anim/ParticleService.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/RenderService.h"

using namespace engine;

// Every test gets a fresh engine and the same random seed, and game time moves only when a test
// ticks the engine, so particle counts can be worked out exactly from burst times, rates and
// lifetimes.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(1234); }

    // A stopped system with nothing of its own; each test sets what it needs, then plays.
    ParticleSystem* Make(bool rect = false) {
        // With rect true the system's particles end up in the draw list's UI quads rather than its
        // world particles, as the drawing test checks.
        GameObject* go = GameObject::Create("Fx", nullptr, rect);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Needed because a system added to an active object starts playing by itself; true also
        // drops particles it may already hold.
        ps->Stop(true);
        ps->rateOverTime = 0;
        // Longer than these tests run, so unless a test shortens it, the particle count is simply
        // the number of births so far.
        ps->startLifetime = 10;
        ps->duration = 1;
        ps->loop = false;
        return ps;
    }
    void Run(double seconds, float dt = 0.125f) {
        // Adding 0.5 rounds to the nearest whole frame instead of cutting down. The default 1/8 s
        // step is exact in binary, so times such as 0.25 or 0.5 fall exactly on a frame's end.
        for (int i = 0, n = int(seconds / dt + 0.5); i < n; ++i) engine.Tick(dt);
    }

    Engine engine;
};

TEST_F(ParticleTest, BurstsEmitTheirCountsAtTheirTimes) {
    ParticleSystem* ps = Make();
    ps->bursts = {{.time = 0, .count = 10}, {.time = 0.5f, .count = 5}, {.time = 1.0f, .count = 2}};
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 0);  // bursts come with the next simulation step
    struct Step {
        double runFor;
        int expected;
    };
    // The runs add up: the checks come at 0.125, 0.375, 0.5, 1.0 and 2.0 s. The burst at 1.0 s
    // sits on the very end of the cycle and must still fire, exactly once.
    for (Step s : {Step{0.125, 10}, Step{0.25, 10}, Step{0.125, 15}, Step{0.5, 17}, Step{1.0, 17}}) {
        Run(s.runFor);
        EXPECT_EQ(ps->particleCount(), s.expected) << "at " << engine.time().time;
    }
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // a finished non-looping system plays until its particles die
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycle) {
    ParticleSystem* ps = Make();
    ps->loop = true;
    ps->bursts = {{.time = 0, .count = 3}, {.time = 0.5f, .count = 1}};
    ps->Play();
    Run(2.5);
    EXPECT_EQ(ps->particleCount(), 3 * 3 + 1 * 3);  // cycles at 0, 1, 2; half-cycles at 0.5, 1.5, 2.5
    // Time counts within the cycle: 2.5 s less two full cycles of 1 s.
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
}

TEST_F(ParticleTest, ParticlesDieAfterTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 0.5f;
    ps->bursts = {{.time = 0, .count = 8}, {.time = 0.25f, .count = 4}};
    ps->Play();
    Run(0.25);
    // The second burst is born in the frame that ends at 0.25 s, while the first is only half way
    // through its life.
    EXPECT_EQ(ps->particleCount(), 8 + 4);
    Run(0.25);  // the first eight are 0.5 s old
    EXPECT_EQ(ps->particleCount(), 4);
    Run(0.25);
    EXPECT_EQ(ps->particleCount(), 0);
    Run(1);
    // At 1.75 s the 1 s cycle is over and nothing is left alive; both conditions are needed for
    // playing to end.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, RateEmitsTheSameWhateverTheFrameTimes) {
    auto positions = [&](float dt) {
        // Both runs must draw the same random numbers, or their particles could not be compared
        // one by one.
        Random::InitState(99);
        ParticleSystem* ps = Make();
        ps->rateOverTime = 40;
        ps->startLifetime = 0.61f;  // off the frame edges: no birth dies exactly now
        ps->gravity = 1;
        ps->transform()->localPosition = {2, 0, 0};
        ps->Play();
        Run(1.0, dt);
        std::vector<glm::vec3> out;
        for (const Particle& p : ps->particles()) out.push_back(ps->WorldPosition(p));
        // Removed so that the second run has only its own system in the engine.
        DestroyImmediate(ps->gameObject());
        return out;
    };
    std::vector<glm::vec3> fine = positions(1.0f / 64), coarse = positions(0.25f);
    // 40 born per second, at 0.025, 0.05, ...; alive: those born at 0.4 s or later.
    ASSERT_EQ(fine.size(), 25u);
    ASSERT_EQ(coarse.size(), 25u);
    // Compares by index, so both runs must also list their particles in the same order.
    for (size_t i = 0; i < fine.size(); ++i) EXPECT_NEAR(glm::distance(fine[i], coarse[i]), 0.0f, 1e-3f) << i;
}

TEST_F(ParticleTest, StopLetsParticlesLiveAndClearEmpties) {
    ParticleSystem* ps = Make();
    ps->loop = true;
    ps->rateOverTime = 8;
    ps->Play();
    Run(1);
    // One birth every 0.125 s, the last exactly at 1.0 s and already counted.
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Run(1);
    EXPECT_EQ(ps->particleCount(), 8);  // no new ones; the old ones live on
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Run(0.5);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayRestartsAFinishedSystemAndReachesChildren) {
    ParticleSystem* ps = Make();
    ps->duration = 0.25f;
    ps->bursts = {{.time = 0, .count = 2}};
    GameObject* child = GameObject::Create("Spark", ps->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    // Set up by hand as in Make, which only creates objects without a parent.
    sparks->Stop(true);
    sparks->rateOverTime = 0;
    sparks->loop = false;
    sparks->startLifetime = 10;
    sparks->bursts = {{.time = 0, .count = 3}};
    ps->Play();
    Run(0.5);
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_EQ(sparks->particleCount(), 3);
    EXPECT_FALSE(ps->isEmitting());
    ps->Play();  // past its cycle: a new one, and the old particles stay
    Run(0.125);
    EXPECT_EQ(ps->particleCount(), 4);
    // The 0.25 s cycle is only half over here; a restart would fire the burst again and give 6.
    ps->Play(false);  // emitting now: nothing changes
    Run(0.125);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Clear();
    EXPECT_EQ(sparks->particleCount(), 0);
}

TEST_F(ParticleTest, SimulatePausesAndRewindStartsOver) {
    ParticleSystem* ps = Make();
    ps->loop = true;
    ps->rateOverTime = 10;
    // By default Simulate starts from zero, steps the given time and leaves the system paused: 0.5
    // s at 10 per second is 5.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isPaused());
    Run(1);
    EXPECT_EQ(ps->particleCount(), 5);  // paused: frozen
    ps->Simulate(0.5f, true, false);    // on from where it is
    EXPECT_EQ(ps->particleCount(), 10);
    // Play resumes from the pause without restarting, so 5 more join the 10.
    ps->Play();
    Run(0.5);
    EXPECT_EQ(ps->particleCount(), 15);
    ps->Rewind();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0);  // rewound and paused
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPaused());
}

TEST_F(ParticleTest, PlayOnAwakeAndSwitchingOff) {
    GameObject* go = GameObject::Create("Burst");
    // Kept inactive while it is set up, so that the first enable already plays with these values.
    // Make would not do here, as it stops the system.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->loop = false;
    ps->bursts = {{.time = 0, .count = 6}};
    go->SetActive(true);  // playOnAwake: plays on every enable
    Run(0.125);
    EXPECT_EQ(ps->particleCount(), 6);
    go->SetActive(false);  // switching off stops and clears
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    Run(0.125);
    // Six again, not twelve: the earlier particles were cleared and the burst fired anew.
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleTest, MaxParticlesCapsBirths) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 5;
    ps->bursts = {{.time = 0, .count = 20}};
    ps->Play();
    Run(0.125);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, DrawsColourOverLifeInWorldAndOnUi) {
    ParticleSystem* world = Make();
    world->startLifetime = 1;
    // Without speed or radius each particle stays at the object's position, so the drawn position
    // is known exactly.
    world->startSpeed = 0;
    world->radius = 0;
    world->startSize = 0.25f;
    world->startColor = {1, 0, 0, 1};
    world->endColor = {0, 0, 1, 0};
    world->bursts = {{.time = 0, .count = 3}};
    world->transform()->localPosition = {1, 2, 3};
    ParticleSystem* ui = Make(true);
    ui->bursts = {{.time = 0, .count = 2}};
    ui->startSize = 10;
    ui->startSpeed = 0;
    ui->radius = 0;
    ui->transform()->localPosition = {100, 200, 0};
    world->Play();
    ui->Play();
    Run(0.5);

    const DrawList& list = engine.Get<RenderService>().Build();
    ASSERT_EQ(list.particles.size(), 3u);
    const ParticleDraw& p = list.particles[0];
    EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.size, 0.25f);
    // Born at 0 s, so 0.5 s old: halfway through its life.
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    // Halfway from (1, 0, 0, 1) to (0, 0, 1, 0) is (0.5, 0, 0.5, 0.5); alpha fades along with the
    // colour.
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);

    ASSERT_EQ(list.ui.size(), 2u);
    const UiQuad& q = list.ui[0].quad;
    // The quad is centred on the particle: (100, 200) less half the size of 10 gives (95, 195). A
    // corner radius of half the size makes it a disc.
    EXPECT_EQ(q.min, glm::vec2(95, 195));
    EXPECT_EQ(q.size, glm::vec2(10, 10));
    EXPECT_FLOAT_EQ(q.cornerRadius, 5.0f);
}

TEST_F(ParticleTest, GravityPullsDownAndLocalSpaceFollowsTheObject) {
    ParticleSystem* ps = Make();
    ps->startSpeed = 0;
    ps->radius = 0;
    ps->gravity = 1;
    ps->bursts = {{.time = 0, .count = 1}};
    ps->Play();
    Run(1.0);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    // The exact fall after 1 s is -4.905. Adding up speed times step over eight frames would give
    // about -5.52 or -4.29, far outside the tolerance.
    EXPECT_NEAR(ps->WorldPosition(p).y, -0.5f * 9.81f * 1.0f, 1e-3f);
    ps->transform()->localPosition = {5, 0, 0};
    // No frame runs in between: the object's position is applied when the particle's position is
    // read, not stored in the particle.
    EXPECT_NEAR(ps->WorldPosition(p).x, 5.0f, 1e-5f);
    ps->simulationSpace = ParticleSpace::World;  // world particles stay where they were born
    EXPECT_NEAR(ps->WorldPosition(p).x, 0.0f, 1e-5f);
}
