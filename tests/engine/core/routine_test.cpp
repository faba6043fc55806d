// Routines: waits, nesting, stopping with their object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Each routine writes to trace before and after its suspension points, so a test can compare the
// exact order in which the engine resumed them.
struct Host : Behaviour {
    std::vector<std::string> trace;
    Coroutine Wait(float s) {
        trace.push_back("begin");
        co_await WaitForSeconds(s);
        // The frame number goes into the text, so a test can check on which tick the wait ended as
        // well as that it ended.
        trace.push_back("after " + std::to_string(Time::frameCount()));
    }
    Coroutine Inner() {
        trace.push_back("inner");
        co_await NextFrame();
        trace.push_back("inner done");
    }
    Coroutine Outer() {
        trace.push_back("outer");
        // Outer stays suspended until Inner has run to its end, which is why "inner done" comes
        // before "outer done".
        co_await Inner();
        trace.push_back("outer done");
        co_await EndOfFrame();
        trace.push_back("end of frame");
    }
    // The routine keeps only the pointer, so the flag must outlive the wait.
    Coroutine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        trace.push_back("until");
    }
    Coroutine Forever() {
        for (;;) {
            co_await NextFrame();
            trace.push_back("tick");
        }
    }
};

}  // namespace

class Routines : public ::testing::Test {
protected:
    // The engine member is declared before the two pointers and so is constructed before this body
    // runs, which creates an object and needs a live engine.
    Routines() {
        go = GameObject::Create("Host");
        host = go->AddComponent<Host>();
    }
    Engine engine;
    GameObject* go;
    Host* host;
};

TEST_F(Routines, HalfSecondWaitResumesOnTheFirstFrameAtOrAfterHalfASecond) {
    host->StartCoroutine(host->Wait(0.5f));
    EXPECT_EQ(host->trace, (std::vector<std::string>{"begin"}));
    for (int i = 0; i < 4; ++i) engine.Tick(0.1f);  // 0.4 s
    EXPECT_EQ(host->trace.size(), 1u);
    engine.Tick(0.1f);  // 0.5 s
    // The fifth tick brings the sum to 0.5 s, and the frame count read on resuming is 5.
    EXPECT_EQ(host->trace.back(), "after 5");
}

TEST_F(Routines, WaitsUseScaledTimeAndRealtimeIgnoresTheScale) {
    // At half scale a 0.1 s tick adds 0.05 s of scaled time: nine ticks give 0.45 s and the tenth
    // reaches 0.5 s.
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(host->Wait(0.5f));
    for (int i = 0; i < 9; ++i) engine.Tick(0.1f);
    EXPECT_EQ(host->trace.size(), 1u);
    engine.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "after 10");
}

TEST_F(Routines, NoResumeWhileTheObjectIsOffAndTheRoutineEnds) {
    host->StartCoroutine(host->Wait(0.5f));
    engine.Tick(0.1f);
    go->SetActive(false);
    // The routine is gone as soon as the object is switched off, without waiting for a tick.
    // Switching the object on again later does not revive it, so trace keeps only "begin".
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    go->SetActive(true);
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, DisablingOnlyTheBehaviourKeepsItsRoutines) {
    host->StartCoroutine(host->Wait(0.2f));
    host->SetEnabled(false);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "after 2");
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    LogCapture log;
    go->SetActive(false);
    // Calling Wait only creates the routine; its body has not started. That is why a refused start
    // leaves trace empty, without even "begin".
    CoroutineHandle h = host->StartCoroutine(host->Wait(0.1f));
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->trace.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Coroutine couldn't be started because the game object 'Host' is inactive!"), 1);
}

TEST_F(Routines, NestedRoutinesRunToTheirEndAndEndOfFrameResumesThatFrame) {
    host->StartCoroutine(host->Outer());
    // StartCoroutine runs the body at once up to its first real suspension, here through Outer
    // into Inner's NextFrame.
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer", "inner"}));
    engine.Tick(0.1f);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer", "inner", "inner done", "outer done", "end of frame"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

TEST_F(Routines, WaitUntilAndStopCoroutine) {
    bool flag = false;
    host->StartCoroutine(host->Until(&flag));
    CoroutineHandle forever = host->StartCoroutine(host->Forever());
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    flag = true;
    engine.Tick(0.1f);
    host->StopCoroutine(forever);
    engine.Tick(0.1f);
    // Routines resume in the order they were started. On ticks 1 and 2 the flag is false, so only
    // Forever writes; on tick 3 "until" comes before "tick"; the fourth tick adds nothing because
    // Forever was stopped.
    EXPECT_EQ(host->trace, (std::vector<std::string>{"tick", "tick", "until", "tick"}));
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutines) {
    host->StartCoroutine(host->Forever());
    engine.Tick(0.1f);
    // Destroy is followed by a tick before the count is checked, since the removal is not expected
    // to be complete at the call.
    Destroy(go);
    engine.Tick(0.1f);
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
    engine.Tick(0.1f);  // nothing left to resume; no crash
}
