// Sequences: where append, join, insert, intervals and callbacks put things on the timeline,
// how nested tweens chain, and the sequence's own ease, loops, delay, clock and ending.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;

namespace {

class SequenceTest : public TweenTest {
protected:
    // Records the game time at which each named callback runs.
    std::function<void()> Mark(std::string name) {
        return [this, name] { marks.push_back(name + "@" + std::to_string(Time::timeAsDouble())); };
    }
    static std::string At(const std::string& name, double t) { return name + "@" + std::to_string(t); }

    std::vector<std::string> marks;
};

}  // namespace

TEST_F(SequenceTest, CallbacksRunAtTheirTimes) {
    Sequence s = DOSequence();
    s.AppendCallback(Mark("first"))                               // 0
        .Append(DOLocalMoveX(node, 1.0f, 0.5f))                   // 0 .. 0.5
        .AppendCallback(Mark("after move"))                       // 0.5
        .AppendInterval(0.25f)                                    // .. 0.75
        .AppendCallback(Mark("after interval"))                   // 0.75
        .Append(DOLocalMoveY(node, 1.0f, 0.25f).SetDelay(0.25f))  // 1.0 .. 1.25 (its delay counts)
        .Join(DOScale(node, 2.0f, 0.5f))                          // 0.75 .. 1.25
        .InsertCallback(0.375f, Mark("inserted"))
        .Insert(1.5f, DOLocalMoveZ(node, 1.0f, 0.25f));           // 1.5 .. 1.75
    s.OnComplete(Mark("complete"));
    EXPECT_EQ(s.Duration(), 1.75f);
    Run(2.0f);
    EXPECT_EQ(marks, (std::vector<std::string>{At("first", 0.125), At("inserted", 0.375), At("after move", 0.5),
                                               At("after interval", 0.75), At("complete", 1.75)}));
}

TEST_F(SequenceTest, NestedTweensSitInTheirSlots) {
    Sequence s = DOSequence();
    s.Append(DOLocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .Append(DOLocalMoveY(node, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(DOScale(node, 3.0f, 0.25f).SetEase(Ease::Linear));
    Run(0.25f);
    ExpectVec(node->localPosition, {0.5f, 0, 0});
    Run(0.5f);  // 0.75: the interval is over, the second pair has not moved yet
    ExpectVec(node->localPosition, {1, 0, 0});
    EXPECT_EQ(node->localScale, glm::vec3(1));
    Run(0.25f);
    ExpectVec(node->localPosition, {1, 0.5f, 0});
    ExpectVec(node->localScale, glm::vec3(3));
}

TEST_F(SequenceTest, ConsecutiveTweensOfOnePropertyChain) {
    // Each reads its start when the timeline reaches it: a bob up and back down, endless.
    node->localPosition.y = 5;
    Sequence bob = DOSequence();
    bob.Append(DOLocalMoveY(node, 6.0f, 2.0f).SetEase(Ease::Linear))
        .Append(DOLocalMoveY(node, 5.0f, 2.0f).SetEase(Ease::Linear));
    bob.SetLoops(-1);
    const float expected[] = {5.5f, 6.0f, 5.5f, 5.0f, 5.5f, 6.0f, 5.5f, 5.0f, 5.5f};
    for (float y : expected) {
        Run(1.0f);
        EXPECT_NEAR(node->localPosition.y, y, 1e-5f) << "at " << Time::time() << " s";
    }
    EXPECT_TRUE(bob.IsActive());
}

TEST_F(SequenceTest, RelativeTweensWithLoopsInsideASequence) {
    // A pointer that ticks -36 degrees k times, each tick from its rest angle, then +36 back.
    const int ticks = 5;
    Sequence s = DOSequence();
    s.Append(DOLocalRotate(node, {0, 0, -36}, 0.0625f).SetRelative().SetLoops(ticks).SetEase(Ease::Linear))
        .Append(DOLocalRotate(node, {0, 0, 36}, 0.0625f).SetRelative().SetEase(Ease::Linear));
    s.SetEase(Ease::OutCirc);
    EXPECT_FLOAT_EQ(s.Duration(), 0.0625f * (ticks + 1));
    engine.Tick(0.01f);
    EXPECT_LT(node->localEulerAngles().z, 360.0f - 1.0f);  // already turning
    Run(0.5f, 0.01f);
    EXPECT_FALSE(s.IsActive());
    ExpectRotation(node->localRotation, glm::quat(1, 0, 0, 0));
}

TEST_F(SequenceTest, TheSequenceEaseBendsTheWholeTimeline) {
    Sequence s = DOSequence();
    s.Append(DOLocalMoveX(node, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(DOLocalMoveX(node, 2.0f, 0.5f).SetEase(Ease::Linear));
    s.SetEase(Ease::InQuad);
    Run(0.5f);  // timeline at 0.25 of 1 s: inside the first tween, half way
    EXPECT_NEAR(node->localPosition.x, 0.5f, 1e-6f);
    Run(0.25f);  // 0.5625 s: the second tween, an eighth in
    EXPECT_NEAR(node->localPosition.x, 1.125f, 1e-6f);
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwardsAndRunsCallbacksBothWays) {
    Sequence s = DOSequence();
    s.Append(DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear)).InsertCallback(0.25f, Mark("quarter"));
    s.SetLoops(2, LoopType::Yoyo);
    Run(1.5f);
    EXPECT_NEAR(node->localPosition.x, 0.5f, 1e-6f);
    Run(0.5f);
    EXPECT_EQ(node->localPosition.x, 0.0f);
    EXPECT_EQ(marks, (std::vector<std::string>{At("quarter", 0.25), At("quarter", 1.75)}));
}

TEST_F(SequenceTest, RestartLoopsRewindAndRunCallbacksEveryLoop) {
    Sequence s = DOSequence();
    s.AppendCallback(Mark("begin")).Append(DOScale(node, 2.0f, 0.5f)).AppendCallback(Mark("end"));
    s.SetLoops(2);
    Run(0.75f);
    ExpectVec(node->localScale, glm::vec3(1 + EvaluateEase(Ease::OutQuad, 0.5f)));
    Run(0.5f);
    EXPECT_EQ(node->localScale, glm::vec3(2));
    // The frame that ends one loop also starts the next: its start callbacks run in it too.
    EXPECT_EQ(marks, (std::vector<std::string>{At("begin", 0.125), At("end", 0.5), At("begin", 0.5),
                                               At("end", 1.0)}));
}

TEST_F(SequenceTest, DelayStartCallbackAndUnscaledClock) {
    Time::SetTimeScale(0);
    Sequence s = DOSequence();
    s.Append(DOScale(node, 1.15f, 0.1f)).Append(DOScale(node, 0.9f, 0.1f)).Append(DOScale(node, 1.0f, 0.1f));
    s.SetDelay(0.25f).SetUnscaledTime().OnStart(Mark("start"));
    Run(0.25f);
    EXPECT_EQ(marks, std::vector<std::string>{At("start", 0.0)});  // game time stands still
    Run(0.25f);
    EXPECT_TRUE(s.IsActive());
    Run(0.125f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(node->localScale, glm::vec3(1));
}

TEST_F(SequenceTest, KillLeavesEverythingWhereItWasCompleteJumpsToTheEnd) {
    Sequence a = DOSequence();
    a.Append(DOLocalMoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear)).AppendCallback(Mark("a end"));
    a.OnComplete(Mark("a complete"));
    Run(0.5f);
    a.Kill();
    Run(1.0f);
    EXPECT_FLOAT_EQ(node->localPosition.x, 0.5f);
    EXPECT_TRUE(marks.empty());

    // Complete: every nested tween to its end (chained starts read on the way), inner
    // callbacks skipped, OnComplete run; a yoyo with an even count ends back at the start.
    Sequence b = DOSequence();
    b.Append(DOLocalMoveY(node, 2.0f, 1.0f)).Append(DOLocalMoveY(node, 3.0f, 1.0f)).AppendCallback(Mark("b end"));
    b.OnComplete(Mark("b complete"));
    b.Kill(true);
    EXPECT_EQ(node->localPosition.y, 3.0f);
    EXPECT_EQ(marks, std::vector<std::string>{At("b complete", 1.5)});

    node->localScale = glm::vec3(1);
    Sequence c = DOSequence();
    c.Append(DOScale(node, 2.0f, 1.0f));
    c.SetLoops(2, LoopType::Yoyo);
    Run(0.5f);
    c.Kill(true);
    EXPECT_EQ(node->localScale, glm::vec3(1));
}

TEST_F(SequenceTest, KillingItselfFromACallbackStopsThere) {
    Sequence s = DOSequence();
    s.AppendCallback(Mark("one")).AppendCallback([&] { s.Kill(); }).AppendCallback(Mark("two"));
    s.Append(DOScale(node, 2.0f, 1.0f));
    Run(0.5f);
    EXPECT_EQ(marks, std::vector<std::string>{At("one", 0.125)});
    EXPECT_EQ(node->localScale, glm::vec3(1));
}

TEST_F(SequenceTest, ADestroyedTargetEndsTheWholeSequenceSilently) {
    GameObject* other = GameObject::Create("Other");
    Sequence s = DOSequence();
    s.Append(DOScale(node, 2.0f, 1.0f)).Join(DOScale(other->transform(), 2.0f, 1.0f)).AppendCallback(Mark("end"));
    s.OnComplete(Mark("complete"));
    Run(0.5f);
    Destroy(object);  // removed at the end of the next frame, which still animates it
    engine.Tick(kFrame);
    EXPECT_FALSE(s.IsActive());
    const glm::vec3 left = other->transform()->localScale;
    Run(1.0f);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(other->transform()->localScale, left);  // the other target is left alone too

    // A sequence's own target.
    Sequence owned = DOSequence();
    owned.AppendInterval(1.0f).AppendCallback(Mark("owned end")).SetTarget(other);
    Run(0.25f);
    DestroyImmediate(other);
    Run(1.0f);
    EXPECT_TRUE(marks.empty());
}

TEST_F(SequenceTest, BuildingMistakesAreRefused) {
    LogCapture logs;
    Sequence s = DOSequence();
    Tween inner = DOScale(node, 2.0f, 1.0f);
    s.Append(inner);
    Sequence other = DOSequence();
    other.Append(inner);                                     // already in a sequence
    other.Append(s);                                         // sequences do not nest
    EXPECT_EQ(logs.CountLevel(LogLevel::Error), 2);
    inner.Kill();                                            // nested: only the sequence can be killed
    EXPECT_EQ(logs.CountContaining(LogLevel::Warning, "inside a sequence"), 1);
    EXPECT_TRUE(inner.IsActive());

    s.Append(DOLocalMoveX(node, 1.0f, 1.0f).SetLoops(-1));  // endless inside: plays once
    EXPECT_EQ(logs.CountContaining(LogLevel::Warning, "endless"), 1);
    EXPECT_EQ(s.Duration(), 2.0f);

    Run(0.25f);
    s.Append(DOScale(node, 1.0f, 1.0f));                     // already playing
    EXPECT_EQ(logs.CountContaining(LogLevel::Error, "already playing"), 1);
    EXPECT_EQ(s.Duration(), 2.0f);
    Tween started = DOScale(node, 1.0f, 1.0f);
    Run(0.125f);
    DOSequence().Append(started);                            // a tween that already moved
    EXPECT_EQ(logs.CountContaining(LogLevel::Error, "already started"), 1);
}

TEST_F(SequenceTest, EmptyAndCallbackOnlySequences) {
    Sequence empty = DOSequence();
    empty.OnComplete(Mark("empty"));
    Sequence zero = DOSequence();
    zero.AppendCallback(Mark("zero")).SetLoops(3);
    engine.Tick(kFrame);
    EXPECT_EQ(marks, (std::vector<std::string>{At("empty", 0.125), At("zero", 0.125), At("zero", 0.125),
                                               At("zero", 0.125)}));
    EXPECT_EQ(Live(), 0);
}

TEST_F(SequenceTest, ButtonBounceRestartsOnEveryReleaseAndEndsAtRest) {
    // Press: shrink on real time. Release (run up to three times in one frame): kill what moves
    // the button, then bounce out, in and back to rest on real time. The game is paused.
    const glm::vec3 rest(1.0f);
    Time::SetTimeScale(0);
    DOScale(node, rest - 0.1f, 0.15f).SetUnscaledTime();
    Run(0.125f);
    auto release = [&] {
        DOKill(node);
        Sequence bounce = DOSequence();
        bounce.Append(DOScale(node, rest + 0.15f, 0.1f)).Append(DOScale(node, rest - 0.1f, 0.1f))
            .Append(DOScale(node, rest, 0.1f));
        bounce.SetUnscaledTime();
    };
    release();
    release();
    release();
    EXPECT_EQ(Live(), 1);
    Run(0.125f);
    EXPECT_GT(node->localScale.x, rest.x);
    Run(0.25f);
    EXPECT_EQ(node->localScale, rest);
    EXPECT_EQ(Live(), 0);
}
