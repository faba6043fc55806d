// The reward effects: floating texts, one-shot effects, homing currency pictures and curved
// currency flights, on the main scene; the homing flight on its own in a bare pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EffectPool.h"
#include "core/TextPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "mainscreen/GetGoldText.h"
#include "mainscreen/VfxEffect.h"
#include "mainscreen/WingEffect.h"
#include "mainscreen/ZuUi.h"
#include "tests/support/MainSceneWorld.h"

namespace {

// A behaviour that stands for the caller owning a routine.
class Caller : public engine::Behaviour {};

class RewardEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    ZuUi& ui() { return *ZuUi::Instance(); }
    // Collects the active children of the currency layer. Copies that have gone back to the pool
    // are inactive, so the size of the result is the number of pictures in the air at this moment.
    std::vector<engine::GameObject*> Flying() {
        std::vector<engine::GameObject*> out;
        engine::Transform* layer = world.Find("Canvas/Currency")->transform();
        for (int i = 0; i < layer->childCount(); ++i)
            if (layer->GetChild(i)->gameObject()->activeSelf()) out.push_back(layer->GetChild(i)->gameObject());
        return out;
    }
    // The copy that the next rental of `name` hands out.
    VfxEffect* NextEffect(const char* name) { return EffectPool::Instance()->Peek(name); }

    MainSceneWorld world;
    // Bound to a member of world, so it has to be declared after it.
    engine::Engine& engine = world.engine;
};

}  // namespace

TEST_F(RewardEffectsTest, FloatingTextStartsAtTheProjectionOf4UnitsAboveThePointRises15PixelsAndIsReturned) {
    const glm::vec3 point = world.Find("Park/Habitats/Stage1/Showcase/Animal")->transform()->position();
    // Peeked before CreateText, because the next rental hands out this very copy. Peeking
    // afterwards would give a different one.
    GetGoldText* text = TextPool::Instance()->Peek("IMG_Gold");
    ui().CreateText(point, "1.50a", eIconCurrency::Heart);
    glm::vec3 expected = ui()._cam->WorldToScreenPoint(point + glm::vec3(0, 4, 0));
    expected.z = 0;
    ASSERT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->transform()->parent(), world.Find("Canvas/Texts")->transform());
    EXPECT_NEAR(glm::distance(text->transform()->position(), expected), 0.0f, 1e-3f);
    EXPECT_EQ(text->transform()->localScale, glm::vec3(1));
    EXPECT_EQ(text->_txtExplane->text, "1.50a");
    EXPECT_EQ(text->_imgIcon->sprite, "heart");
    world.Advance(0.25f);
    // The rise covers 15 pixels in 0.5 s, or 30 pixels per second, so half the time gives 7.5. The
    // tolerance of 0.3 pixels equals 0.01 s of movement.
    EXPECT_NEAR(text->transform()->position().y, expected.y + 7.5f, 0.3f);  // linear
    world.Advance(0.25f);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    // Going back to the pool leaves the position alone, so the end of the rise can still be read
    // from the inactive copy.
    EXPECT_NEAR(text->transform()->position().y, expected.y + 15.0f, 1e-3f);
}

TEST_F(RewardEffectsTest, AFloatingTextEndsAtItsRiseOrItsLifetimeWhicheverComesFirst) {
    struct Case {
        float lifetime, rise, endsAfter;
    };
    // With a lifetime of 1, a rise of 0.5 ends the text at 0.5 s, while a rise of 2 is cut off at
    // 1 s. A lifetime of -1 sets no limit, so the rise of 2 decides. A lifetime of 0 still ends
    // the text after 1 s, well before its rise of 3.
    for (Case c : {Case{1, 0.5f, 0.5f}, Case{1, 2, 1}, Case{-1, 2, 2}, Case{0, 3, 1}}) {
        GetGoldText* text = TextPool::Instance()->Peek("IMG_Gold");
        text->_duration = c.lifetime;
        const double start = engine.time().time;
        ui().CreateText(glm::vec3(0), "7", eIconCurrency::Coin, c.rise);
        while (text->gameObject()->activeSelf() && engine.time().time - start < 5) world.Frame();
        // A text can end only on a frame, so the measured time may be off by about one frame; one
        // and a half are allowed.
        EXPECT_NEAR(engine.time().time - start, c.endsAfter, 1.5 * MainSceneWorld::kDt) << c.lifetime << " " << c.rise;
        // Whichever came first, no rise is left to move the copy once it is lent again.
        EXPECT_EQ(engine::DOKill(text->transform()), 0);
        // The changed copy is back in the pool and may be lent again, so its lifetime is put back
        // for the next case.
        text->_duration = 1;
    }
}

TEST_F(RewardEffectsTest, OneShotEffectStandsWhereItIsPutAndLeavesAfterItsLifetimeWithoutAParent) {
    VfxEffect* fx = NextEffect("FX_Ch_Spawn");
    ui().CreateEffect("FX_Ch_Spawn", {1, 2, 3}, {2, 2, 2});
    ASSERT_TRUE(fx->gameObject()->activeSelf());
    EXPECT_NEAR(glm::distance(fx->transform()->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_EQ(fx->transform()->localScale, glm::vec3(2));
    EXPECT_EQ(fx->_timer, 0.0f);
    // Gives the effect a parent first. Without this, the null parent at the end could mean that it
    // never had one.
    fx->transform()->SetParent(world.Find("World")->transform());
    // Checks both sides of the end: 0.05 s before the lifetime is over the effect is still active,
    // and 0.1 s later, 0.05 s past it, it is gone.
    world.Advance(fx->_duration - 0.05f);
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    world.Advance(0.1f);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    EXPECT_EQ(fx->transform()->parent(), nullptr);
}

TEST_F(RewardEffectsTest, SetRotEffectPointsTheForwardAxisAlongTheNormal) {
    VfxEffect* fx = NextEffect("FX_Ch_Spawn");
    // Includes the awkward directions: straight up, which is parallel to the usual up vector, and
    // (0, 0, -2), which is opposite to the forward axis and not of unit length. The result is
    // therefore compared with the normalized vector.
    for (glm::vec3 n : {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -2), glm::vec3(1, 1, 1)}) {
        fx->SetRotEffect(n);
        glm::vec3 forward = fx->transform()->localRotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(forward, glm::normalize(n)), 0.0f, 1e-4f) << n.x << n.y << n.z;
    }
}

TEST_F(RewardEffectsTest, SwingEffectLaunchesAPictureEvery0Point1SecondsAndRunsItsActionAfterTheLast) {
    // Ticks of one millisecond, far shorter than a frame, so that launches 0.1 s apart can be
    // timed closely.
    const float dt = 0.001f;
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    const glm::vec3 from{100, 100, 0};
    const glm::vec3 to = ui()._trJewel->position();
    std::vector<double> launches;
    double actionAt = -1;
    const double t0 = engine.time().time;
    caller->StartCoroutine(ui().SwingEffect(5, from, to, "Coin", eIconCurrency::Jewel, [&] { actionAt = engine.time().time; }));
    // Notes the current time once for each picture that has appeared since the last call. It
    // compares the number in the air with the launches noted so far, so an arrival during the
    // count would hide a launch.
    auto count = [&] {
        // None arrives this early (a flight to the counter takes longer than 0.5 s).
        for (size_t n = Flying().size(); launches.size() < n;) launches.push_back(engine.time().time - t0);
    };
    // The first picture leaves inside StartCoroutine, before any tick, so it is counted here at
    // time 0.
    count();
    while (actionAt < 0 && engine.time().time - t0 < 1) {
        engine.Tick(dt);
        count();
    }
    ASSERT_EQ(launches.size(), 5u);
    // Each wait ends on a tick and may run slightly over, and these delays add up. The tolerance
    // grows with them, from 0.002 s for the first launch to 0.01 s for the fifth, due at 0.4 s.
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(launches[k], 0.1 * double(k), 0.002 * double(k + 1)) << k;
    // The wait follows the last launch too: five pictures with 0.1 s after each put the action at
    // 0.5 s, not at 0.4 s.
    EXPECT_NEAR(actionAt - t0, 0.5, 0.006);
    for (engine::GameObject* coin : Flying()) {
        // The effect name "Coin" picks the template, while the currency picks the sprite, so a
        // copy of "Coin" shows the jewel.
        EXPECT_EQ(coin->GetComponent<engine::Image>()->sprite, "jewel");
        EXPECT_EQ(coin->transform()->localScale, glm::vec3(1));
        EXPECT_TRUE(coin->GetComponent<WingEffect>()->_update);
    }
    // Every picture arrives at the counter and goes back to the pool.
    world.Advance(2.0f);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(RewardEffectsTest, SwingEffectOfNoPicturesRunsItsActionAtOnce) {
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    int ran = 0;
    caller->StartCoroutine(ui().SwingEffect(0, glm::vec3(0), glm::vec3(1), "Coin", eIconCurrency::Coin, [&] { ++ran; }));
    // Checked without a tick in between: with nothing to launch there is no wait, and the action
    // runs inside StartCoroutine.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(RewardEffectsTest, SwingEffectStopsWithItsCallerWhileLaunchedPicturesFlyOn) {
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    int ran = 0;
    caller->StartCoroutine(ui().SwingEffect(5, {270, 300, 0}, ui()._trCoin->position(), "Coin", eIconCurrency::Coin, [&] { ++ran; }));
    // By 0.15 s the launches at 0 and 0.1 s have happened, and the third is not due until 0.2 s.
    world.Advance(0.15f);
    ASSERT_EQ(Flying().size(), 2u);
    // Deactivating the caller stops the routine it owns. The launched pictures hang under the
    // currency layer and not under the caller, so they stay active.
    caller->gameObject()->SetActive(false);
    // This reaches 0.65 s, past the 0.5 s at which the action would have run had the routine gone
    // on.
    world.Advance(0.5f);
    EXPECT_EQ(ran, 0);
    world.Advance(1.5f);
    EXPECT_TRUE(Flying().empty());  // the two arrived
}

TEST_F(RewardEffectsTest, AReusedHomingPictureGetsItsWholeLifetimeAgain) {
    // A copy that has been on loan for most of a lifetime before (its clock left near the end).
    VfxEffect* fx = NextEffect("Coin");
    fx->_timer = fx->_duration - 0.01f;
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    caller->StartCoroutine(ui().SwingEffect(1, {270, 100, 0}, ui()._trHeart->position(), "Coin", eIconCurrency::Heart));
    // Three frames take 0.05 s, longer than the 0.01 s left on the old clock. The copy would be
    // gone by now if the launch did not restart its timer.
    world.Frame(3);
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    EXPECT_TRUE(fx->GetComponent<WingEffect>()->_update);
}

TEST_F(RewardEffectsTest, CurvedFlightsEndAtTheTargetOneByOneAndRunTheEndActionForEachCopy) {
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    const glm::vec3 from{80, 200, 5}, to{400, 800, 7};
    std::vector<double> ends;
    std::vector<glm::vec3> landed;
    std::vector<VfxEffect*> copies;
    const double t0 = engine.time().time;
    VfxEffect* first = NextEffect("Coin");
    caller->StartCoroutine(ui().PlayCurrecyEffect(3, from, to, 0.2f, [&] {
        ends.push_back(engine.time().time - t0);
    }));
    ASSERT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), world.Find("Canvas/Currency")->transform());
    // The start has z = 5 and the copy stands at z = 0: a flight keeps to the canvas plane. The
    // target's z of 7 is dropped in the same way at the end.
    EXPECT_NEAR(glm::distance(first->transform()->position(), glm::vec3(80, 200, 0)), 0.0f, 1e-3f);
    world.Advance(0.4f);
    EXPECT_TRUE(ends.empty());
    glm::vec3 mid = first->transform()->position();
    EXPECT_GT(mid.y, 200.0f);
    EXPECT_LT(mid.y, 800.0f);
    world.Advance(1.0f);
    ASSERT_EQ(ends.size(), 3u);
    // Flights start 0.2 s apart and last 0.8 s, so they end at 0.8, 1.0 and 1.2 s, all within the
    // 1.4 s advanced so far. The end action has run once for each copy, not once for the whole
    // batch.
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(ends[k], 0.8 + 0.2 * double(k), 2.5 * MainSceneWorld::kDt) << k;
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_NEAR(glm::distance(first->transform()->position(), glm::vec3(400, 800, 0)), 0.0f, 1e-3f);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(RewardEffectsTest, CurvedFlightsCanStartFromALocalPosition) {
    Caller* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    VfxEffect* first = NextEffect("Coin");
    caller->StartCoroutine(ui().PlayCurrecyEffect(1, {10, 20, 0}, {300, 300, 0}, 0.1f, {}, "Coin", 0.0f, 0.5f, true));
    // Read before any tick, while the copy still stands at its start. The local position is
    // compared, so the place of the layer on the screen does not enter into it.
    EXPECT_EQ(first->transform()->localPosition, glm::vec3(10, 20, 0));
}

// The homing flight alone: a bare pool of the shipped "Coin" template.
namespace {

class HomingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        engine::GameObject* go = engine::GameObject::Create("EffectPool");
        // The pool is added to an inactive object, so that it sets itself up only once _modelInfos
        // is filled and the object is activated.
        go->SetActive(false);
        EffectPool* pool = go->AddComponent<EffectPool>();
        pool->_modelInfos = {ObjectInfo{engine::Resources::LoadTemplate("templates/Coin"), 1}};
        go->SetActive(true);
        layer = engine::GameObject::Create("Layer")->transform();
    }
    // Flies one picture; the seconds until it stopped, and whether it stopped by arriving.
    struct Flight {
        double seconds;
        bool arrived;
        float distance;
    };
    // The copy gets its parent and a fresh clock before the wing receives its route. The loop ends
    // when the copy goes inactive, by arrival or by lifetime, or at maxSeconds.
    Flight Fly(glm::vec3 from, glm::vec3 to, float maxSeconds = 8) {
        VfxEffect* fx = EffectPool::Instance()->RentalObject("Coin");
        fx->transform()->SetParent(layer);
        fx->Init();
        WingEffect* wing = fx->GetComponent<WingEffect>();
        wing->Init(from, to);
        const double t0 = engine.time().time;
        while (fx->gameObject()->activeSelf() && engine.time().time - t0 < maxSeconds) engine.Tick(1.0f / 60.0f);
        glm::vec3 at = fx->transform()->position();
        // Measured before the copy is handed back below. The distance leaves out z, since only the
        // place on the screen counts.
        Flight f{engine.time().time - t0, !wing->_update, glm::length(glm::vec2(to - at))};
        // A flight stopped by maxSeconds still holds its copy, which would otherwise be missing
        // from the pool for the next flight.
        if (fx->gameObject()->activeSelf()) EffectPool::Instance()->ReturnObject(fx);
        return f;
    }

    engine::Engine engine;
    engine::Transform* layer = nullptr;
};

}  // namespace

TEST_F(HomingTest, EveryFlightToACounterArrivesWithinThePicturesLifetime) {
    const float lifetime = EffectPool::Instance()->Peek("Coin")->_duration;
    // The first heading is drawn at random; a fixed seed gives the same flights on each run.
    engine::Random::InitState(7);
    // Screens of 1x and 2x the reference size, portrait and landscape; counters along the top.
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(960, 540)}) {
        // The geometric mean of the width and height ratios: 1080 x 1920 gives sqrt(2 * 2) = 2,
        // and 960 x 540 gives 1. The counters thus lie 84 and 42 pixels below the top edge.
        const float scale = std::sqrt(screen.x / 540 * screen.y / 960);
        for (int counter = 0; counter < 3; ++counter) {
            // The three counters stand at 1/6, 3/6 and 5/6 of the width: 90, 270 and 450 on a
            // screen 540 wide.
            const glm::vec3 target{screen.x * float(2 * counter + 1) / 6, screen.y - 42 * scale, 0};
            for (int gx = 0; gx < 6; ++gx)
                for (int gy = 0; gy < 8; ++gy) {
                    const glm::vec3 start{screen.x * (float(gx) + 0.5f) / 6, screen.y * (float(gy) + 0.5f) / 8, 0};
                    // Leaves out starts almost on top of the counter, such as (45, 900) for the
                    // counter at (90, 918), about 48 pixels away.
                    if (glm::distance(start, target) < 100) continue;
                    Flight f = Fly(start, target);
                    ASSERT_TRUE(f.arrived) << screen.x << "x" << screen.y << " from " << start.x << "," << start.y;
                    EXPECT_LE(f.distance, 20.0f);
                    EXPECT_LT(f.seconds, lifetime);
                }
        }
    }
}

TEST_F(HomingTest, WithoutTurningAPictureFliesStraightAlongItsFirstHeading) {
    VfxEffect* fx = EffectPool::Instance()->RentalObject("Coin");
    fx->transform()->SetParent(layer);
    // A negative lifetime keeps the effect's own clock from ending the three seconds of flight
    // below.
    fx->_duration = -1;
    fx->Init();
    WingEffect* wing = fx->GetComponent<WingEffect>();
    wing->_angle = 0;
    wing->Init({270, 100, 0}, {270, 800, 0});
    const float z = fx->transform()->eulerAngles().z;
    // Folds the angle into 0 to 180, so that a lean to either side reads alike: 290 becomes 70.
    // The target is straight up, so this is also the angle between the first heading and the
    // direct line.
    const float a = z > 180 ? 360 - z : z;
    EXPECT_GE(a, 50.0f);
    EXPECT_LE(a, 100.0f);
    const glm::vec3 heading = fx->transform()->up();
    for (int i = 0; i < 180; ++i) engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(wing->_update);  // it never comes near the target
    const glm::vec3 travelled = fx->transform()->position() - glm::vec3(270, 100, 0);
    // The cross product of two unit vectors has the sine of their angle as its length, so zero
    // means that the path never left its heading.
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(travelled), heading)), 0.0f, 1e-4f);
    // 180 ticks make 3 s, and the tolerance is 0.02 s of travel, slightly more than one tick.
    EXPECT_NEAR(glm::length(travelled), wing->_moveSpeed * 3.0f, wing->_moveSpeed * 0.02f);
    EXPECT_EQ(wing->GetHomingAngle(), 0.0f);
    EXPECT_GT(wing->_homingTime, 2.9f);

    // A straight path that passes within 20 units of the target ends there.
    wing->_trEndPos = fx->transform()->position() + heading * 200.0f + glm::vec3(-heading.y, heading.x, 0) * 15.0f;
    // The new target lies 200 units ahead and 15 to the side, inside the arrival distance of 20.
    // The path enters that circle after 200 - sqrt(400 - 225), about 187 units, which has to fit
    // into these 30 ticks, or half a second.
    for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60.0f);
    EXPECT_FALSE(wing->_update);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
}

TEST_F(HomingTest, PicturesLeaveToTheLeftOrTheRightByChance) {
    engine::Random::InitState(3);
    int left = 0, right = 0;
    for (int i = 0; i < 40; ++i) {
        VfxEffect* fx = EffectPool::Instance()->RentalObject("Coin");
        // Init alone sets the heading, so no tick is needed, and the copy goes back at once for
        // the next draw.
        fx->GetComponent<WingEffect>()->Init({0, 0, 0}, {0, 500, 0});
        const glm::vec3 up = fx->transform()->up();
        (up.x < 0 ? left : right) += 1;
        EXPECT_NEAR(up.z, 0.0f, 1e-6f);
        EffectPool::Instance()->ReturnObject(fx);
    }
    // An even split would give 20 on each side. The bound is loose, and with the fixed seed the
    // outcome does not change between runs.
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}
