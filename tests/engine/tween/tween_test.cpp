// Tweens of transforms and floats: values over time, options, loops, callbacks, killing, and
// what happens when the target goes away.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;

namespace {

// A component with a plain float, for the getter/setter tween.
struct Gauge : Behaviour {
    float level = 0;
    int writes = 0;
};

}  // namespace

TEST_F(TweenTest, MovesStartInTheFrameTheyAreMadeAndEndExactly) {
    node->localPosition = {1, 2, 3};
    Tween t = DOLocalMove(node, {5, 2, -1}, 1.0f).SetEase(Ease::Linear);
    engine.Tick(kFrame);
    ExpectVec(node->localPosition, {1.5f, 2, 2.5f});
    Run(0.375f);
    ExpectVec(node->localPosition, {3, 2, 1});
    EXPECT_TRUE(t.IsActive());
    Run(0.5f);
    EXPECT_EQ(node->localPosition, glm::vec3(5, 2, -1));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Live(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    DOScale(node, 3.0f, 1.0f);
    Run(0.5f);
    ExpectVec(node->localScale, glm::vec3(1 + 2 * 0.75f));
}

TEST_F(TweenTest, WorldAndOneAxisMovesUnderAMovedParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->localScale = glm::vec3(2);
    node->SetParent(parent->transform());
    node->SetPosition({10, 0, 0});

    DOMove(node, {14, 4, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectVec(node->position(), {12, 2, 0});
    Run(0.5f);
    ExpectVec(node->position(), {14, 4, 0});

    // One axis: only y is tweened; x and z stay with whoever else moves them.
    DOMoveY(node, 0.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    node->SetPosition({20, node->position().y, 7});
    Run(0.5f);
    ExpectVec(node->position(), {20, 0, 7});

    DOLocalMoveX(node, 1.0f, 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 1.0f);
}

TEST_F(TweenTest, RelativeEndValueIsAnOffsetFromTheStart) {
    node->localPosition = {0, 5, 0};
    DOLocalMoveY(node, 15.0f, 0.5f).SetRelative();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition.y, 20.0f);
    DOScale(node, glm::vec3(-0.1f), 0.25f).SetRelative();
    Run(0.25f);
    ExpectVec(node->localScale, glm::vec3(0.9f));
}

TEST_F(TweenTest, DelayThenStartCallbackThenStartValueIsRead) {
    std::vector<double> started;
    node->localPosition = {0, -7, 0};
    DOLocalMoveY(node, 0.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        started.push_back(Time::timeAsDouble());
        EXPECT_FLOAT_EQ(node->localPosition.y, -5.0f);  // not moved yet when the callback runs
    });
    Run(0.25f);
    // The tween has not started: the value read at its start is whatever it is by then.
    node->localPosition.y = -5;
    Run(0.25f);
    EXPECT_EQ(started, std::vector<double>{0.5});
    EXPECT_FLOAT_EQ(node->localPosition.y, -5.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition.y, -2.5f);
    Run(0.5f);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_FLOAT_EQ(node->localPosition.y, 0.0f);
}

TEST_F(TweenTest, TimeLeftAfterTheDelayMovesTheTweenInTheSameFrame) {
    DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);
    engine.Tick(0.25f);
    EXPECT_NEAR(node->localPosition.x, 0.05f, 1e-6f);
}

TEST_F(TweenTest, YoyoLoopsPlayEverySecondLoopBackwards) {
    // Out-quad forward; backward loops mirror it in time: at a quarter into a backward loop
    // the value is ease(0.75).
    DOLocalMoveX(node, 1.0f, 1.0f).SetLoops(4, LoopType::Yoyo);
    const float forwardQuarter = EvaluateEase(Ease::OutQuad, 0.25f);
    const float backwardQuarter = EvaluateEase(Ease::OutQuad, 0.75f);
    struct Sample { float at; float x; };
    const Sample samples[] = {
        {0.25f, forwardQuarter}, {1.0f, 1.0f},  {1.25f, backwardQuarter}, {2.0f, 0.0f},
        {2.25f, forwardQuarter}, {3.25f, backwardQuarter},
    };
    float now = 0;
    for (const Sample& s : samples) {
        Run(s.at - now);
        now = s.at;
        EXPECT_NEAR(node->localPosition.x, s.x, 1e-6f) << "at " << s.at << " s";
    }
    Run(0.75f);
    EXPECT_EQ(node->localPosition.x, 0.0f);  // an even count ends on the start value
    EXPECT_EQ(Live(), 0);
}

TEST_F(TweenTest, RestartLoopsAndEndlessLoops) {
    int completed = 0;
    DOLocalMoveX(node, 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
    Run(0.75f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 1.0f);  // half way through the second loop
    Run(0.75f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 2.0f);
    EXPECT_EQ(completed, 1);

    Tween endless = DOScale(node, 2.0f, 0.25f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    EXPECT_EQ(endless.Duration(), std::numeric_limits<float>::infinity());
    Run(100.125f);
    EXPECT_TRUE(endless.IsActive());
    ExpectVec(node->localScale, glm::vec3(1.5f));
}

TEST_F(TweenTest, LoopsCrossedInOneLongFrame) {
    // Sixty-four loops of 1/64 s, back and forth, on unscaled frames that each pass many loops.
    DOLocalRotate(node, {0, 0, -36}, 1.0f / 64.0f).SetLoops(64, LoopType::Yoyo).SetEase(Ease::Linear);
    engine.Tick(0.3f);
    EXPECT_EQ(Live(), 1);
    engine.Tick(0.3f);
    engine.Tick(0.3f);
    engine.Tick(0.3f);
    EXPECT_EQ(Live(), 0);
    ExpectRotation(node->localRotation, glm::quat(1, 0, 0, 0));
}

TEST_F(TweenTest, RotationModes) {
    // Fast: the short way round. From 350 degrees to 10 passes through 0, not 180.
    node->SetLocalEulerAngles({0, 350, 0});
    DOLocalRotate(node, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 0}));
    Run(0.5f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 10, 0}));

    // Beyond 360: 0 to 720 turns twice; a quarter of the way it is upside down.
    node->localRotation = glm::quat(1, 0, 0, 0);
    DOLocalRotate(node, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(0.125f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 90}));
    Run(0.125f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 180}));
    Run(0.75f);
    ExpectRotation(node->localRotation, glm::quat(1, 0, 0, 0));

    // Relative adds to the start without taking the short way: +270 goes the long way round.
    node->SetLocalEulerAngles({0, 0, 45});
    DOLocalRotate(node, {0, 0, 270}, 1.0f).SetRelative().SetEase(Ease::Linear);
    Run(0.5f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 180}));
    Run(0.5f);
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 315}));
}

TEST_F(TweenTest, AxisAddRotatesAboutLocalOrWorldAxes) {
    const glm::quat start = QuatFromEuler({0, 90, 0});
    const glm::quat aboutX = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    node->localRotation = start;
    DOLocalRotate(node, {90, 0, 0}, 0.5f, RotateMode::LocalAxisAdd);
    Run(0.5f);
    ExpectRotation(node->localRotation, start * aboutX);

    node->localRotation = start;
    DORotate(node, {90, 0, 0}, 0.5f, RotateMode::WorldAxisAdd);
    Run(0.5f);
    ExpectRotation(node->rotation(), aboutX * start);

    // World rotation of a child under a turned parent.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localRotation = QuatFromEuler({0, 0, 30});
    node->SetParent(parent->transform(), false);
    node->localRotation = glm::quat(1, 0, 0, 0);
    DORotate(node, {0, 0, 75}, 0.5f);
    Run(0.5f);
    ExpectRotation(node->rotation(), QuatFromEuler({0, 0, 75}));
    ExpectRotation(node->localRotation, QuatFromEuler({0, 0, 45}));
}

TEST_F(TweenTest, PunchScaleSwingsOutAndSettlesOnTheRestValue) {
    // Vibrato 1 over 0.4 s is two swings: out by the punch in the first third, back in the rest.
    node->localScale = glm::vec3(2);
    DOPunchScale(node, glm::vec3(0.1f), 0.4f, 1, 1.0f);
    engine.Tick(0.4f / 3.0f);
    ExpectVec(node->localScale, glm::vec3(2.1f));
    engine.Tick(0.4f / 3.0f);
    ExpectVec(node->localScale, glm::vec3(2.1f - 0.1f * EvaluateEase(Ease::OutQuad, 0.5f)));
    engine.Tick(0.4f / 3.0f);
    EXPECT_EQ(node->localScale, glm::vec3(2));
}

TEST_F(TweenTest, PunchSwingsShrinkEvenlyAndElasticitySetsTheSwingBack) {
    // Vibrato 10 over 1 s: ten swings lasting 1, 2, ..., 10 parts of 55; the strength 0.5 drops
    // by 0.05 per swing; every second swing goes back past the rest value by elasticity x that.
    const float outward[] = {0.5f, 0, 0.4f, 0, 0.3f, 0, 0.2f, 0, 0.1f, 0};
    const float backward[] = {0, -0.45f, 0, -0.35f, 0, -0.25f, 0, -0.15f, 0, 0};
    for (float elasticity : {1.0f, 0.5f, 0.0f}) {
        node->localScale = glm::vec3(1);
        DOPunchScale(node, {0.5f, 0, 0}, 1.0f, 10, elasticity);
        float done = 0;
        for (int i = 0; i < 10; ++i) {
            const float end = float((i + 1) * (i + 2) / 2) / 55.0f;
            engine.Tick(end - done);
            done = end;
            const float expected = 1 + outward[i] + backward[i] * elasticity;
            EXPECT_NEAR(node->localScale.x, expected, 1e-4f) << "swing " << i << ", elasticity " << elasticity;
            EXPECT_EQ(node->localScale.y, 1.0f);
        }
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(TweenTest, PathFromWhereItIsThroughTheWaypoints) {
    node->SetPosition({0, 0, 0});
    const std::vector<glm::vec3> points = {{1, 1, 0}, {2, 0, 0}};
    DOPath(node, points, 1.0f, PathType::CatmullRom, 10).SetEase(Ease::Linear);
    float closest = 10;
    for (int i = 0; i < 128; ++i) {
        engine.Tick(1.0f / 128.0f);
        closest = std::min(closest, glm::length(node->position() - points[0]));
        EXPECT_GE(node->position().y, -1e-6f);
    }
    EXPECT_LT(closest, 0.02f);
    EXPECT_EQ(node->position(), points[1]);

    // Relative waypoints are offsets from the start.
    node->SetPosition({5, 0, 0});
    DOPath(node, {{0, 2, 0}}, 0.5f).SetRelative();
    Run(0.5f);
    ExpectVec(node->position(), {5, 2, 0});
}

TEST_F(TweenTest, AnyFloatThroughAGetterAndSetter) {
    auto* gauge = object->AddComponent<Gauge>();
    gauge->level = 10;
    Tween t = DOTo(
        gauge, [](const Gauge& g) { return g.level; },
        [](Gauge& g, float v) {
            g.level = v;
            ++g.writes;
        },
        20.0f, 0.5f);
    t.SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(gauge->level, 15.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(gauge->level, 20.0f);
    EXPECT_EQ(gauge->writes, 4);
}

TEST_F(TweenTest, UpdateAndCompleteCallbacksInOrder) {
    std::vector<std::string> log;
    Tween t = DOLocalMoveX(node, 1.0f, 0.25f);
    t.OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update " + std::to_string(node->localPosition.x)); })
        .OnComplete([&] {
            log.push_back("complete");
            EXPECT_FALSE(t.IsActive());
        });
    Run(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update " + std::to_string(0.75f), "update 1.000000",
                                             "complete"}));
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItWas) {
    int calls = 0;
    Tween t = DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    Run(0.5f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Run(1.0f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 0.5f);
    EXPECT_EQ(calls, 0);
    t.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, KillAndCompleteJumpsToTheFinalValue) {
    int calls = 0;
    // Not started yet (in its delay): the start value is read now; 3 yoyo loops end on the end.
    Tween t = DOScale(node, 4.0f, 1.0f).SetDelay(2.0f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++calls; });
    Run(0.5f);
    t.Kill(true);
    EXPECT_EQ(node->localScale, glm::vec3(4));
    EXPECT_EQ(calls, 1);
    // Endless loops have no final value: Kill(true) only kills.
    Tween endless = DOScale(node, 1.0f, 1.0f).SetLoops(-1).OnComplete([&] { ++calls; });
    Run(0.25f);
    const glm::vec3 before = node->localScale;
    endless.Kill(true);
    EXPECT_EQ(node->localScale, before);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillEveryTweenOfATarget) {
    GameObject* other = GameObject::Create("Other");
    DOLocalMoveX(node, 1.0f, 1.0f);
    DOScale(node, 2.0f, 1.0f);
    Sequence holding = DOSequence();
    holding.Append(DOLocalRotate(node, {0, 90, 0}, 1.0f));
    Tween elsewhere = DOScale(other->transform(), 2.0f, 1.0f);
    Run(0.25f);
    const glm::vec3 scale = node->localScale;
    EXPECT_EQ(DOKill(node), 3);
    Run(0.5f);
    EXPECT_EQ(node->localScale, scale);
    EXPECT_FALSE(holding.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_EQ(DOKill(node), 0);

    int completed = 0;
    DOLocalMoveX(node, 3.0f, 1.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(DOKill(node, true), 1);
    EXPECT_FLOAT_EQ(node->localPosition.x, 3.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenSilently) {
    int calls = 0;
    auto count = [&] { ++calls; };
    Tween t = DOLocalMoveX(node, 1.0f, 1.0f).OnUpdate(count).OnComplete(count);
    Tween delayed = DOScale(node, 2.0f, 1.0f).SetDelay(1.0f).OnStart(count).OnComplete(count);
    Run(0.25f);
    calls = 0;
    DestroyImmediate(object);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    Run(2.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Live(), 0);
    t.Kill(true);  // nothing to complete
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TargetDestroyedByItsOwnCallbackEndsTheTweenThere) {
    int completed = 0;
    DOLocalMoveX(node, 1.0f, 0.25f).OnUpdate([&] { DestroyImmediate(object); }).OnComplete([&] { ++completed; });
    Run(0.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Live(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    GameObject* other = GameObject::Create("Other");
    Time::SetTimeScale(0);
    DOScale(node, 0.9f, 0.25f).SetUnscaledTime();
    DOScale(other->transform(), 0.9f, 0.25f);
    Run(0.25f);
    EXPECT_EQ(node->localScale, glm::vec3(0.9f));
    EXPECT_EQ(other->transform()->localScale, glm::vec3(1));

    // And at half speed the scaled one runs half as fast.
    Time::SetTimeScale(0.5f);
    DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    DOLocalMoveX(other->transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 0.25f);
    EXPECT_FLOAT_EQ(other->transform()->localPosition.x, 0.5f);
}

TEST_F(TweenTest, TweensMadeInsideACallbackFirstMoveNextFrame) {
    Tween second;
    DOLocalMoveX(node, 1.0f, 0.125f).OnComplete([&] {
        second = DOLocalMoveY(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    engine.Tick(kFrame);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(node->localPosition.y, 0.0f);
    engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(node->localPosition.y, 0.125f);
}

TEST_F(TweenTest, TimingOptionsAreFixedOnceStarted) {
    LogCapture logs;
    Tween t = DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    t.SetDelay(3).SetLoops(5).SetEase(Ease::InQuad);  // the ease may change, the timing may not
    EXPECT_EQ(logs.CountContaining(LogLevel::Warning, "SetDelay ignored"), 1);
    EXPECT_EQ(logs.CountContaining(LogLevel::Warning, "SetLoops ignored"), 1);
    EXPECT_EQ(t.Duration(), 1.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 0.5625f);
}

TEST_F(TweenTest, HandlesOfEndedTweensAndNullTargets) {
    LogCapture logs;
    Tween none = DOScale(nullptr, 2.0f, 1.0f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(logs.CountContaining(LogLevel::Error, "no target"), 1);
    none.SetEase(Ease::InQuad).SetLoops(2).Kill(true);  // harmless
    EXPECT_EQ(none.Duration(), 0.0f);

    // A slot reused by a new tween does not revive an old handle.
    Tween old = DOScale(node, 2.0f, 0.125f);
    Run(0.25f);
    Tween fresh = DOScale(node, 3.0f, 1.0f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());

    // Zero duration: done in the first frame, on the end value.
    DOLocalMoveZ(node, 4.0f, 0.0f);
    engine.Tick(kFrame);
    EXPECT_EQ(node->localPosition.z, 4.0f);
}

