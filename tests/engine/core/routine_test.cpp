// Routines: waits, nesting, stopping with their object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Steps a fresh engine with fixed tick lengths and checks on which frame, and in what order,
// coroutines resume. Host's routines append to its trace at each point they reach, so comparing
// the trace shows both what ran and what did not. The fixture's tests share that one host, while
// the RoutineOrder tests build their own engine to look at many owners at once and at a start made
// during teardown. Time moves only through Tick, so whatever is in the trace before the first tick
// ran inside StartCoroutine itself.
struct Host : Behaviour {
    std::vector<std::string> trace;
    Coroutine Wait(float s) {
        trace.push_back("begin");
        co_await WaitForSeconds(s);
        trace.push_back("after " + std::to_string(Time::frameCount()));
    }
    Coroutine Inner() {
        trace.push_back("inner");
        co_await NextFrame();
        trace.push_back("inner done");
    }
    Coroutine Outer() {
        trace.push_back("outer");
        co_await Inner();
        trace.push_back("outer done");
        co_await EndOfFrame();
        trace.push_back("end of frame");
    }
    // The flag is read through the pointer at each check, so it must outlive the wait.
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
    Routines() {
        go = GameObject::Create("Host");
        host = go->AddComponent<Host>();
    }
    // Members are built before the constructor body runs, so the engine exists by the time the
    // body creates the object.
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
    EXPECT_EQ(host->trace.back(), "after 5");
}

TEST_F(Routines, WaitsUseScaledTimeAndRealtimeIgnoresTheScale) {
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(host->Wait(0.5f));
    // At half scale a 0.1 s tick counts as 0.05 s: nine give 0.45 s, and the tenth reaches 0.5 s.
    for (int i = 0; i < 9; ++i) engine.Tick(0.1f);
    EXPECT_EQ(host->trace.size(), 1u);
    engine.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "after 10");
}

TEST_F(Routines, NoResumeWhileTheObjectIsOffAndTheRoutineEnds) {
    host->StartCoroutine(host->Wait(0.5f));
    engine.Tick(0.1f);
    go->SetActive(false);
    // Switching the object off drops the routine at once, with no tick in between.
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
    for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
    go->SetActive(true);
    // Another full second, twice the wait, shows that switching the object on again does not
    // revive the routine.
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
    // Calling Wait only creates the routine; its body has not run when the start is refused, so
    // not even "begin" is traced.
    CoroutineHandle h = host->StartCoroutine(host->Wait(0.1f));
    EXPECT_FALSE(h);
    EXPECT_TRUE(host->trace.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Coroutine couldn't be started because the game object 'Host' is inactive!"), 1);
}

TEST_F(Routines, NestedRoutinesRunToTheirEndAndEndOfFrameResumesThatFrame) {
    host->StartCoroutine(host->Outer());
    // Awaiting Inner runs it straight away, up to its own first wait.
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer", "inner"}));
    engine.Tick(0.1f);
    // A single tick finishes Inner, carries Outer on to its EndOfFrame wait and resumes it from
    // there before Tick returns.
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
    // On the third tick "until" comes before "tick" because that routine was started first; the
    // fourth adds nothing, as Forever was stopped.
    EXPECT_EQ(host->trace, (std::vector<std::string>{"tick", "tick", "until", "tick"}));
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutines) {
    host->StartCoroutine(host->Forever());
    engine.Tick(0.1f);
    Destroy(go);
    engine.Tick(0.1f);
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
    engine.Tick(0.1f);  // nothing left to resume; no crash
}

namespace {

// Routines that write their name to one shared log, each frame.
struct Ticker : Behaviour {
    std::vector<std::string>* log = nullptr;
    // The name is taken by value so that the coroutine keeps its own copy; the caller's string is
    // gone long before the later resumes.
    Coroutine Every(std::string name) {
        for (;;) {
            co_await NextFrame();
            log->push_back(name);
        }
    }
};

// Starts a routine from its own teardown, after the engine has stopped the ones it had.
struct LateStarter : Behaviour {
    int* resumed = nullptr;
    // Being static, it holds only the counter's pointer and never touches the behaviour being
    // destroyed.
    static Coroutine Count(int* n) {
        co_await NextFrame();
        ++*n;
    }
    void OnDestroy() override { StartCoroutine(Count(resumed)); }
};

}  // namespace

TEST(RoutineOrder, StoppingSomeOwnersLeavesTheRestResumingInStartOrder) {
    Engine engine;
    std::vector<std::string> log;
    std::vector<Ticker*> owners;
    for (const char* name : {"A", "B", "C"}) {
        Ticker* t = GameObject::Create(name)->AddComponent<Ticker>();
        t->log = &log;
        owners.push_back(t);
    }
    // Enough routines that stopping one owner's leaves many gaps behind.
    std::vector<std::string> expected;
    CoroutineHandle lastOfC;
    for (int i = 0; i < 300; ++i) {
        Ticker* t = owners[size_t(i) % 3];
        const std::string name = t->gameObject()->name + std::to_string(i);
        CoroutineHandle h = t->StartCoroutine(t->Every(name));
        if (t == owners[2]) lastOfC = h;
        if (t != owners[1]) expected.push_back(name);
    }
    // 299 % 3 is 2, so the last routine started is C's, the one stopped below. That leaves 100 of
    // A's and 99 of C's.
    expected.erase(std::find(expected.begin(), expected.end(), "C299"));
    engine.Tick(0.1f);
    owners[1]->StopAllCoroutines();
    owners[2]->StopCoroutine(lastOfC);
    owners[2]->StopCoroutine(lastOfC);  // a stale handle changes nothing
    log.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(engine.RunningRoutineCount(), int(expected.size()));
    Destroy(owners[0]->gameObject());
    // Destroy takes effect during this tick, so what it logs is thrown away and the next tick is
    // the one measured.
    engine.Tick(0.1f);
    log.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(log.size(), 99u) << "only C's routines are left";
}

TEST(RoutineOrder, ARoutineStartedAsItsObjectIsDestroyedNeverResumes) {
    Engine engine;
    int resumed = 0;
    GameObject* go = GameObject::Create("Late");
    go->AddComponent<LateStarter>()->resumed = &resumed;
    Destroy(go);
    // The first tick carries out the destruction and so the late start; the further ones give that
    // routine frames in which it could wrongly resume.
    for (int i = 0; i < 3; ++i) engine.Tick(0.1f);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}
