// Animator: states from set-up data, Play rules, events at their clip times (once per pass),
// speed and time scale, and the pose it lays over the object's own movement.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

using namespace engine;

namespace {

struct Fired {
    std::string name;
    double at;  // game time when it arrived
    bool operator==(const Fired&) const = default;
};

// Records events; "OnEndFear" switches back to "Idle" from inside the event, as game code does.
struct EventRecorder : Behaviour, AnimationEventReceiver {
    std::vector<Fired> fired;
    void OnAnimationEvent(const std::string& name) override {
        fired.push_back({name, Time::timeAsDouble()});
        if (name == "OnEndFear") GetComponent<Animator>()->Play("Idle");
    }
};

const char* kScene = R"({"name": "Anim", "objects": [
  {"name": "Actor", "transform": {"position": [0, 1, 0]}, "components": [
    {"type": "Animator", "states": [
      {"name": "Idle", "clip": "bob", "period": 1.0, "amplitude": 0.5, "loop": true,
       "events": [{"time": 0.25, "method": "Quarter"}, {"time": 1.0, "method": "LoopEnd"}]},
      {"name": "Fear", "clip": "hop", "duration": 0.75, "events": [{"time": 0.75, "method": "OnEndFear"}]},
      {"name": "Spin", "clip": "spin", "duration": 0.5, "next": "Idle",
       "events": [{"time": 0, "method": "SpinStart"}]}]},
    {"type": "EventRecorder"}]},
  {"name": "Lonely", "components": [
    {"type": "Animator", "states": [{"name": "A", "clip": "none", "loop": true, "duration": 0.5,
       "events": [{"time": 0.25, "method": "Nobody"}]}]}]}
]})";

}  // namespace

IDLEPARK_REGISTER_COMPONENT(EventRecorder, Behaviour) {}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = SceneLoader::ParseSceneDocument(kScene, "anim.json");
        ASSERT_TRUE(scene) << scene.error;
        for (auto& r : scene->roots) engine.AddRoot(std::move(r));
        actor = engine.activeScene().roots()[0].get();
        animator = actor->GetComponent<Animator>();
        recorder = actor->GetComponent<EventRecorder>();
    }
    // Ticks of 1/8 s: exact in binary, so event times land on frame ends.
    void Run(double seconds) {
        for (int i = 0, n = int(seconds * 8 + 0.5); i < n; ++i) engine.Tick(0.125f);
    }
    std::vector<Fired> Take() {
        auto out = recorder->fired;
        recorder->fired.clear();
        return out;
    }

    Engine engine;
    GameObject* actor = nullptr;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, EntersTheFirstStateAndSwitchesByName) {
    EXPECT_EQ(animator->currentState(), "Idle");
    Run(0.5);
    animator->Play("Fear");
    EXPECT_EQ(animator->currentState(), "Fear");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    Run(0.25);
    animator->Play("Fear");  // already playing: keeps going
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
    animator->Play("Fear", 0.0f);  // with a time: starts over
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);

    LogCapture log;
    animator->Play("Run");
    EXPECT_EQ(animator->currentState(), "Fear");
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "has no state 'Run'"), 1);
}

TEST_F(AnimatorTest, LoopingEventsFireAtTheirTimesOncePerLoop) {
    Run(3.5);
    // Quarter at 0.25 of every pass; LoopEnd at the end of every pass, never at the start.
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Quarter", 0.25}, {"LoopEnd", 1.0}, {"Quarter", 1.25}, {"LoopEnd", 2.0},
                                          {"Quarter", 2.25}, {"LoopEnd", 3.0}, {"Quarter", 3.25}}));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 3.5f);
}

TEST_F(AnimatorTest, OneLongFrameFiresEveryPassedEventInOrder) {
    Time::SetMaximumDeltaTime(10);  // let one frame span several passes
    engine.Tick(2.5f);
    EXPECT_EQ(Take(), (std::vector<Fired>{{"Quarter", 2.5}, {"LoopEnd", 2.5}, {"Quarter", 2.5}, {"LoopEnd", 2.5}, {"Quarter", 2.5}}));
}

TEST_F(AnimatorTest, NonLoopingEventFiresOnceAndMayChangeState) {
    animator->Play("Fear");
    Run(0.75);
    EXPECT_EQ(Take(), (std::vector<Fired>{{"OnEndFear", 0.75}}));
    EXPECT_EQ(animator->currentState(), "Idle");  // the receiver switched from inside the event
    Run(2);
    for (const Fired& f : Take()) EXPECT_NE(f.name, "OnEndFear");
}

TEST_F(AnimatorTest, EventAtTimeZeroFiresOnEntryAndNextFollowsTheEnd) {
    animator->Play("Spin");
    EXPECT_TRUE(Take().empty());  // nothing fires inside Play
    Run(0.125);
    EXPECT_EQ(Take(), (std::vector<Fired>{{"SpinStart", 0.125}}));
    Run(0.375);
    EXPECT_EQ(animator->currentState(), "Idle");
    Run(1.0);
    for (const Fired& f : Take()) EXPECT_NE(f.name, "SpinStart");
}

TEST_F(AnimatorTest, SpeedAndTimeScaleStretchTheClip) {
    struct Case {
        float animatorSpeed, stateSpeed, timeScale;
        bool unscaled;
        double firstQuarterAt;  // game or real seconds of the first "Quarter"
    };
    const Case cases[] = {
        {1, 1, 1, false, 0.25}, {2, 1, 1, false, 0.125}, {1, 0.5f, 1, false, 0.5},
        {2, 2, 1, false, 0.125},  // 4x: the first frame already passes 0.25
        {1, 1, 0.5f, false, 0.25},  // half time scale: 0.5 s of real time, 0.25 s of game time
        {1, 1, 0.5f, true, 0.125},  // unscaled: 0.25 s of real time is 0.125 s of game time
    };
    for (const Case& c : cases) {
        Engine fresh;
        auto scene = SceneLoader::ParseSceneDocument(kScene, "anim.json");
        ASSERT_TRUE(scene);
        GameObject* go = fresh.AddRoot(std::move(scene->roots[0]));
        auto* a = go->GetComponent<Animator>();
        a->speed = c.animatorSpeed;
        a->states[0].speed = c.stateSpeed;
        a->unscaledTime = c.unscaled;
        Time::SetTimeScale(c.timeScale);
        auto* r = go->GetComponent<EventRecorder>();
        for (int i = 0; i < 16 && r->fired.empty(); ++i) fresh.Tick(0.125f);
        ASSERT_FALSE(r->fired.empty());
        EXPECT_EQ(r->fired[0].name, "Quarter");
        EXPECT_DOUBLE_EQ(r->fired[0].at, c.firstQuarterAt)
            << "speed " << c.animatorSpeed << " x " << c.stateSpeed << ", time scale " << c.timeScale;
    }
}

TEST_F(AnimatorTest, SpeedZeroHoldsTheClip) {
    Run(0.125);
    animator->speed = 0;
    Run(2);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.125f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnimatorTest, PoseRidesOnTheObjectsOwnMovement) {
    Transform* t = actor->transform();
    Run(0.25);  // bob at its top: +amplitude
    EXPECT_NEAR(t->localPosition.y, 1.5f, 1e-5f);
    for (int i = 0; i < 6; ++i) {  // the game walks the object meanwhile
        t->localPosition += glm::vec3(1, 0, 0);
        engine.Tick(0.125f);
    }
    EXPECT_NEAR(t->localPosition.x, 6.0f, 1e-5f);
    EXPECT_NEAR(t->localPosition.y, 1.0f, 1e-5f);  // 1.0 s: back at the rest height
    Run(0.5);                                      // 1.5 s: half a period, rest height
    EXPECT_NEAR(t->localPosition.y, 1.0f, 1e-5f);
    Run(0.25);  // 1.75 s: the bottom
    EXPECT_NEAR(t->localPosition.y, 0.5f, 1e-5f);
    actor->SetActive(false);  // switching off takes the pose off
    EXPECT_NEAR(t->localPosition.y, 1.0f, 1e-5f);
    actor->SetActive(true);  // and starts over in the default state
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
}

TEST_F(AnimatorTest, ClipShapesReturnToRestAtWholePeriods) {
    for (ClipShape shape : {ClipShape::Bob, ClipShape::Hop, ClipShape::Spin, ClipShape::Sway, ClipShape::Pop}) {
        for (float at : {0.0f, 1.0f, 3.0f}) {
            ClipPose p = ProceduralClip::Evaluate(shape, 0, 1.0f, at);
            EXPECT_NEAR(glm::length(p.offset), 0.0f, 1e-5f) << ProceduralClip::ShapeName(shape);
            EXPECT_NEAR(std::abs(p.rotation.w), 1.0f, 1e-5f) << ProceduralClip::ShapeName(shape);
            EXPECT_NEAR(p.scale, 1.0f, 1e-5f) << ProceduralClip::ShapeName(shape);
        }
    }
    EXPECT_NEAR(ProceduralClip::Evaluate(ClipShape::Hop, 0.5f, 1.0f, 0.5f).offset.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ProceduralClip::Evaluate(ClipShape::Pop, 0.2f, 1.0f, 0.5f).scale, 1.2f, 1e-5f);
    float halfTurn = glm::degrees(glm::angle(ProceduralClip::Evaluate(ClipShape::Spin, 0, 2.0f, 1.0f).rotation));
    EXPECT_NEAR(halfTurn, 180.0f, 1e-3f);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
    LogCapture log;
    Run(2);
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "Animation event 'Nobody' on 'Lonely' has no receiver"), 1);
}

TEST(AnimatorSetup, UnknownClipShapeFailsTheLoad) {
    Engine engine;
    LogCapture log;
    auto scene = SceneLoader::ParseSceneDocument(
        R"({"name": "Bad", "objects": [{"name": "A", "components": [
             {"type": "Animator", "states": [{"name": "X", "clip": "wobble"}]}]}]})",
        "bad.json");
    EXPECT_FALSE(scene);
    EXPECT_NE(scene.error.find("wobble"), std::string::npos) << scene.error;
}

TEST_F(AnimatorTest, SwitchedOffAndOnAgainItAdvancesOncePerFrame) {
    GameObject* lonely = engine.activeScene().roots()[1].get();
    auto* other = lonely->GetComponent<Animator>();
    other->keepStateOnDisable = true;
    Run(0.125);
    for (int i = 0; i < 3; ++i) {
        lonely->SetActive(false);
        lonely->SetActive(true);
        actor->SetActive(false);
        actor->SetActive(true);
    }
    Run(0.125);
    EXPECT_FLOAT_EQ(other->stateTime(), 0.25f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.125f) << "started over on enable, then one frame";
    lonely->SetActive(false);
    Run(0.25);
    EXPECT_FLOAT_EQ(other->stateTime(), 0.25f) << "off: held";
    lonely->SetActive(true);
    Run(0.125);
    EXPECT_FLOAT_EQ(other->stateTime(), 0.375f);
}

namespace {

// Does one thing to the animator "Victim" (and its object) when its own animator's event arrives.
struct VictimChanger : Behaviour, AnimationEventReceiver {
    std::function<void(GameObject& victim)> action;
    GameObject* victim = nullptr;
    void OnAnimationEvent(const std::string&) override {
        if (action) action(*victim);
    }
};

}  // namespace

IDLEPARK_REGISTER_COMPONENT(VictimChanger, Behaviour) {}

// The service remembers which animators advance until something changes; a change made by an
// event in the middle of the walk, or between frames, is seen by every animator after it.
TEST(AnimationService, ChangesMadeDuringTheWalkOrBetweenFramesReachTheAnimatorsAfterIt) {
    const char* scene = R"({"name": "Walk", "objects": [
      {"name": "Boss", "components": [
        {"type": "Animator", "states": [{"name": "A", "clip": "none", "loop": true, "duration": 1,
           "events": [{"time": 0.25, "method": "Act"}]}]},
        {"type": "VictimChanger"}]},
      {"name": "Shelf", "active": false},
      {"name": "Holder", "children": [
        {"name": "Victim", "components": [
          {"type": "Animator", "states": [{"name": "B", "clip": "bob", "loop": true, "duration": 1}]}]}]}
    ]})";
    struct Case {
        const char* what;
        std::function<void(GameObject&)> action;
        bool duringWalk;  // from the boss's event (else between two frames)
        float victimTime;  // after the three frames of 1/8 s
    } cases[] = {
        {"nothing", [](GameObject&) {}, true, 0.375f},
        {"its parent switched off", [](GameObject& v) { v.transform()->parent()->gameObject()->SetActive(false); }, true, 0.125f},
        {"switched off", [](GameObject& v) { v.SetActive(false); }, true, 0.125f},
        {"its animator disabled", [](GameObject& v) { v.GetComponent<Animator>()->SetEnabled(false); }, true, 0.125f},
        {"destroyed at once", [](GameObject& v) { DestroyImmediate(&v); }, true, -1.0f},
        {"destroyed at the end of the frame", [](GameObject& v) { Destroy(&v); }, true, -1.0f},
        {"moved under a switched-off object",
         [](GameObject& v) { v.transform()->SetParent(Engine::Current().activeScene().roots()[1]->transform(), false); }, true, 0.125f},
        {"its parent switched off between frames", [](GameObject& v) { v.transform()->parent()->gameObject()->SetActive(false); }, false,
         0.25f},
        {"its animator disabled between frames", [](GameObject& v) { v.GetComponent<Animator>()->SetEnabled(false); }, false, 0.25f},
        {"moved under a switched-off object between frames",
         [](GameObject& v) { v.transform()->SetParent(Engine::Current().activeScene().roots()[1]->transform(), false); }, false, 0.25f},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto loaded = SceneLoader::ParseSceneDocument(scene, "walk.json");
        ASSERT_TRUE(loaded) << loaded.error;
        for (auto& r : loaded->roots) engine.AddRoot(std::move(r));
        GameObject* boss = engine.activeScene().roots()[0].get();
        GameObject* victim = engine.activeScene().roots()[2]->transform()->GetChild(0)->gameObject();
        Ref<Animator> victimAnim = victim->GetComponent<Animator>();
        victimAnim->keepStateOnDisable = true;  // switched off, it holds its time
        auto* changer = boss->GetComponent<VictimChanger>();
        changer->victim = victim;
        if (c.duringWalk) changer->action = c.action;
        engine.Tick(0.125f);
        engine.Tick(0.125f);  // the boss's event arrives in this frame, before the victim's turn
        if (!c.duringWalk) c.action(*victim);
        engine.Tick(0.125f);
        if (c.victimTime < 0) {
            EXPECT_FALSE(victimAnim) << c.what;
            continue;
        }
        ASSERT_TRUE(victimAnim) << c.what;
        EXPECT_FLOAT_EQ(victimAnim->stateTime(), c.victimTime) << c.what;
    }
}
