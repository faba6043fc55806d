// The creatures' life: walking between walk points, idling, the wall and body probes, the
// tap payment with its guard, the heart price and the automatic icon's period.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "data/StageInfoData.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BulletPhysicsBackend.h"
#include "engine/physics/PhysicsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/game/world/ParkFixture.h"
#include "world/ActorIcon.h"

namespace {

// Passes everything to Bullet and counts the casts.
class CountingBackend final : public engine::PhysicsBackend {
public:
    int casts = 0;
    void SetBody(engine::PhysicsBodyId id, const engine::PhysicsShape& shape) override { inner_.SetBody(id, shape); }
    void RemoveBody(engine::PhysicsBodyId id) override { inner_.RemoveBody(id); }
    int bodyCount() const override { return inner_.bodyCount(); }
    void Cast(const engine::PhysicsCast& cast, const engine::PhysicsBodyFilter& accept,
              std::vector<engine::PhysicsBackendHit>& out) override {
        ++casts;
        inner_.Cast(cast, accept, out);
    }

private:
    engine::BulletPhysicsBackend inner_;
};

}  // namespace

class ActorTest : public ParkFixture {};

TEST_F(ActorTest, HeartPriceGrowsWithTheAnimalLevelsOfTheStagesReached) {
    struct Case {
        int lastStage;
        std::vector<int> clevels;  // stages 0.. (the rest stay at their default)
        int price;
        int hearts;
    };
    const std::vector<Case> cases{
        {2, {1, 3, 2}, 100, 160},
        {2, {1, 1, 1}, 100, 130},
        {0, {1}, 100, 110},
        {0, {4}, 150, 210},              // 600 x 0.1 + 150
        {9, {1, 1, 1, 1, 1, 1, 1, 1}, 100, 180},  // the newest stage counts as 7
    };
    Actor* actor = Animal({0, 0, 0});
    for (const Case& c : cases) {
        data()._lastStage = c.lastStage;
        for (size_t i = 0; i < c.clevels.size(); ++i) data().GetStageData(int(i))->clevel = c.clevels[i];
        actor->_getPrice = c.price;
        EXPECT_EQ(actor->HeartPrice(), c.hearts) << "last stage " << c.lastStage << ", price " << c.price;
        EXPECT_LE(data()._lastStage, 7) << "the clamp is kept in the store";
    }
}

TEST_F(ActorTest, ATappedHeartIconPaysOnceAndIsGivenBackHalfASecondLater) {
    MakeIconPool();
    Stage(0, {{0, 0, 0}});
    data()._lastStage = 2;
    for (int s = 0; s < 3; ++s) data().GetStageData(s)->clevel = std::vector{1, 3, 2}[size_t(s)];
    Actor* actor = Animal({0, 0, 0});
    Frame();
    actor->CreateIcon(eIconEvenyType::Click, eIconCurrency::Heart);
    ActorIcon* icon = actor->_actorIcon.Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(actor->_icon.Get(), icon->gameObject());
    EXPECT_FALSE(icon->_hearEffect->activeSelf());
    auto* button = icon->_btnIcon->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);

    const int before = data()._heart;
    button->onClick.Invoke();
    EXPECT_EQ(data()._heart, before + 160);
    EXPECT_TRUE(icon->_hearEffect->activeSelf()) << "the burst plays";
    Advance(0.45f);
    button->onClick.Invoke();  // a second tap while the first is being shown
    EXPECT_EQ(data()._heart, before + 160) << "the second tap within 0.5 s pays nothing";
    EXPECT_EQ(actor->_actorIcon.Get(), icon);

    Advance(0.1f);
    EXPECT_FALSE(actor->_actorIcon) << "given back to the pool";
    EXPECT_FALSE(actor->_icon);
    EXPECT_FALSE(actor->_isClickIcon);
    EXPECT_FALSE(icon->gameObject()->activeSelf());

    // The icon no longer follows the animal once it is back in the pool.
    const glm::vec3 iconAt = icon->transform()->position();
    actor->transform()->SetPosition({5, 0, 5});
    Frame(2);
    EXPECT_EQ(icon->transform()->position(), iconAt);
}

TEST_F(ActorTest, CoinAndJewelIconsPayTheBasePriceAndEggIconsNothing) {
    MakeIconPool();
    Stage(0, {{0, 0, 0}});
    struct Case {
        eIconCurrency currency;
        int gold, jewel;
    };
    for (const Case& c : std::vector<Case>{{eIconCurrency::Coin, 70, 0},
                                           {eIconCurrency::Jewel, 0, 70},
                                           {eIconCurrency::Egg, 0, 0},
                                           {eIconCurrency::Incubator, 0, 0}}) {
        Actor* actor = Animal({0, 0, 0});
        actor->_getPrice = 70;
        const int gold = data()._gold, jewel = data()._jewel, heart = data()._heart;
        actor->CreateIcon(eIconEvenyType::Click, c.currency);
        actor->OnActionClickIcon();
        EXPECT_EQ(data()._gold - gold, c.gold) << int(c.currency);
        EXPECT_EQ(data()._jewel - jewel, c.jewel) << int(c.currency);
        EXPECT_EQ(data()._heart, heart) << int(c.currency);
    }
}

// Each payment comes after at least one whole period: the frame that crosses it pays and
// the overshoot is dropped, so the gauge restarts from zero.
TEST_F(ActorTest, AnAutomaticIconPaysTheStageIncomeOncePerPeriod) {
    const int income = data().TotalGetData(1);
    ASSERT_GT(income, 0);
    for (float dt : {1.0f / 60.0f, 0.125f, 0.3f}) {
        Actor* actor = Animal({0, 0, 0});
        actor->_idx = 1;
        auto* slider = engine::GameObject::Create("Gauge")->AddComponent<engine::Slider>();
        std::vector<double> paidAt;
        double clock = 0;
        for (int frame = 0; clock < 16.0; ++frame) {
            engine.Tick(dt);
            clock += dt;
            const int gold = data()._gold;
            actor->OnActionAutoIcon(slider);
            if (data()._gold != gold) {
                EXPECT_EQ(data()._gold - gold, income);
                paidAt.push_back(clock);
                EXPECT_EQ(actor->_getTimer, 0.0f);
            } else if (!paidAt.empty() && clock - paidAt.back() < dt * 1.5) {
                EXPECT_NEAR(slider->value(), dt / 5.0f, 1e-4f) << "the gauge restarts after a payment";
            }
        }
        ASSERT_EQ(paidAt.size(), 3u) << "dt " << dt;
        double last = 0;
        for (double t : paidAt) {
            EXPECT_GE(t - last, 5.0 - 1e-4) << "dt " << dt;
            EXPECT_LT(t - last, 5.0 + dt) << "dt " << dt;
            last = t;
        }
    }
}

TEST_F(ActorTest, WalksToAWalkPointAndIdlesThereForTwoToSevenSeconds) {
    Stage(0, {{-8, 0, 0}});
    Actor* actor = Animal({0, 0, 0}, true, 0, 4.0f);
    Frame();
    EXPECT_EQ(actor->_eActorState, eActorState::Idle) << "every animal starts idling";
    double idleFrom = engine.time().time;
    while (actor->_eActorState == eActorState::Idle && engine.time().time < 10) Frame();
    const double idled = engine.time().time - idleFrom;
    EXPECT_GE(idled, 2.0 - 1e-3);
    EXPECT_LE(idled, 7.0 + 2 * kDt);

    Frame(31);  // the walk point is picked in the first frame of Run; half a second of walking
    EXPECT_NEAR(actor->transform()->position().x, -2.0f, 0.1f) << "4 units per second towards the point";
    EXPECT_NEAR(actor->_direction.x, -1.0f, 1e-4f);
    EXPECT_GT(glm::dot(actor->transform()->forward(), glm::vec3(-1, 0, 0)), 0.9f) << "it turns to face its way";

    while (actor->_eActorState == eActorState::Run && engine.time().time < 20) Frame();
    EXPECT_EQ(actor->_eActorState, eActorState::Idle);
    const float left = std::abs(actor->transform()->position().x + 8.0f);
    EXPECT_LE(left, 2.0f + 4.0f * kDt) << "arrived within the drawn radius of 1 to 2";
    EXPECT_GE(left, 1.0f - 4.0f * kDt);
}

TEST_F(ActorTest, WithASingleWalkPointItWalksThereAndIdlesAgainEachTime) {
    Stage(0, {{0, 0, 0}});
    Actor* actor = Animal({0, 0, 0});
    Frame();
    for (int round = 0; round < 3; ++round) {
        while (actor->_eActorState == eActorState::Idle && engine.time().time < 30) Frame();
        ASSERT_EQ(actor->_eActorState, eActorState::Run) << "round " << round;
        Frame(2);  // one frame picks the point, the next finds it already reached
        EXPECT_EQ(actor->_eActorState, eActorState::Idle) << "round " << round;
    }
}

TEST_F(ActorTest, WithoutWalkPointsItKeepsIdlingInsteadOfFailing) {
    Actor* actor = Animal({0, 0, 0});
    StartWalking(actor);
    Frame();
    EXPECT_EQ(actor->_eActorState, eActorState::Idle);
    EXPECT_FALSE(actor->_trTarget);
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "has no walk points"), 1);
}

// The probe looks along +z from one unit up whatever way the animal walks: a wall 3 units
// ahead drops its target every frame, so it never arrives; a body within 5 units stops it.
TEST_F(ActorTest, WallAndBodyProbes) {
    struct Case {
        const char* what;
        bool rigidBody;
        float wallAt;  // z of a wall on layer 9, 0 for none
        float bodyAt;  // z of a body on layer 10, 0 for none
        bool arrives;  // reaches the walk point and idles
        bool stops;    // idles at once, without arriving
    };
    const std::vector<Case> cases{
        {"open ground", true, 0, 0, true, false},
        {"a wall 2 ahead", true, 2.5f, 0, false, false},
        {"a wall 4 ahead, out of reach", true, 4.5f, 0, true, false},
        {"a body 3 ahead", true, 0, 3.5f, false, true},
        {"a body 7 ahead, out of reach", true, 0, 8.5f, true, false},
        {"a wall hides the body", true, 2.5f, 3.5f, false, false},
        {"no rigid body: a wall", false, 2.5f, 0, true, false},
        {"no rigid body: a body", false, 0, 3.5f, true, false},
    };
    for (const Case& c : cases) {
        engine.ResetScene();
        auto counting = std::make_unique<CountingBackend>();
        CountingBackend* backend = counting.get();
        engine::Engine::Current().Get<engine::PhysicsService>().SetBackend(std::move(counting));
        Stage(0, {{-6, 0, 0}});
        // Long along x, so it stays ahead of the animal all the way to the walk point.
        if (c.wallAt > 0) Box("Wall", {0, 1, c.wallAt}, {30, 2, 1}, 9);
        if (c.bodyAt > 0) Box("Body", {0, 1, c.bodyAt}, {30, 2, 1}, 10);
        Actor* actor = Animal({0, 0, 0}, c.rigidBody);
        StartWalking(actor);
        Frame(2);
        if (c.stops) {
            EXPECT_EQ(actor->_eActorState, eActorState::Idle) << c.what;
            EXPECT_NEAR(actor->transform()->position().x, 0.0f, 0.2f) << c.what;
            continue;
        }
        Advance(3.0f);  // 6 units at 3 per second: enough to reach the point
        EXPECT_EQ(actor->_eActorState == eActorState::Idle, c.arrives) << c.what;
        if (!c.rigidBody) {
            EXPECT_EQ(backend->casts, 0) << c.what << ": without a rigid body it never probes";
        } else if (c.wallAt > 0 || c.bodyAt > 0) {
            EXPECT_GT(backend->casts, 0) << c.what;
        }
        if (c.wallAt > 0 && c.wallAt < 4 && c.rigidBody) {
            // Walking past and back over the point: only the target changes hands.
            EXPECT_LT(std::abs(actor->transform()->position().x + 6.0f), 1.0f) << c.what;
            engine::GameObject* wall = nullptr;
            for (auto& root : engine.activeScene().roots())
                if (root->name == "Wall") wall = root.get();
            wall->SetActive(false);
            Frame(3);
            EXPECT_EQ(actor->_eActorState, eActorState::Idle) << c.what << ": with the wall gone it arrives";
        }
    }
}

TEST_F(ActorTest, WithoutAnAnimatorItLogsAndStillWalks) {
    Stage(0, {{-6, 0, 0}});
    Actor* actor = Animal({0, 0, 0});
    StartWalking(actor);
    Frame(30);
    EXPECT_LT(actor->transform()->position().x, -1.0f);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "애니메니션 컴포넌트 추가 하세요"), 2) << "\"Idle A\" and \"Run\"";
}

TEST_F(ActorTest, PlaysIdleAAndRunOnTheAnimatorItFindsBelowItself) {
    Stage(0, {{-6, 0, 0}});
    Actor* actor = Animal({0, 0, 0});
    engine::GameObject* model = engine::GameObject::Create("Model", actor->transform());
    auto* anim = model->AddComponent<engine::Animator>();
    for (const char* s : {"Idle A", "Run"}) {
        engine::AnimatorState state;
        state.name = s;
        anim->states.push_back(state);
    }
    Frame();
    EXPECT_EQ(actor->_anim.Get(), anim);
    EXPECT_EQ(anim->currentState(), "Idle A");
    while (actor->_eActorState == eActorState::Idle && engine.time().time < 10) Frame();
    EXPECT_EQ(anim->currentState(), "Run");
}
