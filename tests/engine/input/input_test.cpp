// The Input service: frame state from raw events, the one-frame rule for presses and
// releases, touches and their phases, the finger acting as the mouse, axes and keys.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;
using K = InputEvent::Kind;

namespace {

// The input reference is fetched from the engine, so engine must stay declared first: members are
// initialised in declaration order.
class InputTest : public ::testing::Test {
protected:
    Engine engine;
    Input& input = engine.Get<Input>();

    // Push only queues an event. What the static Input getters report changes when Frame ticks the
    // engine, so each check below follows a Frame.
    void Push(K kind, int id = 0, glm::vec2 p = {}, float scroll = 0) { input.Push({kind, id, p, scroll}); }
    void Frame() { engine.Tick(1.0f / 60.0f); }
};

struct ButtonFrame {
    bool down, held, up;
};

}  // namespace

TEST_F(InputTest, PressAndReleaseQueuedTogetherAreSeenInSuccessiveFrames) {
    Push(K::MouseDown, 0, {10, 20});
    Push(K::MouseUp, 0, {12, 22});
    Push(K::MouseDown, 0, {14, 24});
    // A second change of the same button waits for the next frame. Three queued events thus take
    // three frames: pressed, released, pressed again. In the fourth nothing is left, so the button
    // is held without being newly down.
    const ButtonFrame expected[] = {{true, true, false}, {false, false, true}, {true, true, false}, {false, true, false}};
    // The pointer moves along with the event used in that frame and does not jump ahead to the
    // last queued position; frame 0 reads {10, 20} although {14, 24} is already waiting.
    const glm::vec2 pointer[] = {{10, 20}, {12, 22}, {14, 24}, {14, 24}};
    for (int f = 0; f < 4; ++f) {
        Frame();
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(Input::GetMouseButtonDown(0), expected[f].down);
        EXPECT_EQ(Input::GetMouseButton(0), expected[f].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), expected[f].up);
        EXPECT_EQ(glm::vec2(Input::mousePosition()), pointer[f]);
    }
    EXPECT_EQ(input.pendingEventCount(), 0);
}

TEST_F(InputTest, ButtonsAreIndependentAndBadButtonsReadFalse) {
    Push(K::MouseDown, 1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Button numbers outside the supported range, too high or negative, read as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    Push(K::MouseUp, 0);  // a release of a button that is not held changes nothing
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    Push(K::TouchBegan, 3, {100, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // With no event for the finger, its touch stays listed and becomes Stationary.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Moves queued for the same finger are merged into one frame. The position is the last one,
    // and the delta spans the whole frame: from {100, 100} to {130, 90} is {30, -10}.
    Push(K::TouchMoved, 3, {110, 100});
    Push(K::TouchMoved, 3, {130, 90});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(130, 90));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));

    Push(K::TouchEnded, 3, {130, 90});
    Frame();
    // An ended touch stays in the list for one frame so that its Ended phase can be read, and is
    // dropped on the next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, AQuickTapWithinOneFrameStillShowsBeganThenEnded) {
    Push(K::TouchBegan, 0, {5, 5});
    // The end is held back one frame, as with buttons; otherwise a reader that checks once per
    // frame would miss the beginning of the tap.
    Push(K::TouchEnded, 0, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TwoFingersAreTrackedApart) {
    Push(K::TouchBegan, 0, {10, 10});
    Push(K::TouchBegan, 1, {200, 10});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    Push(K::TouchMoved, 1, {220, 10});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Push(K::TouchCanceled, 0, {10, 10});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Once finger 0 is gone, finger 1 moves down to index 0. An index is therefore good for one
    // frame only, and fingerId is what follows a finger over time.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, TheFirstFingerActsAsTheMouseUnlessTurnedOff) {
    Push(K::TouchBegan, 0, {40, 50});
    Push(K::TouchBegan, 1, {400, 500});  // a second finger does not move the pointer
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(40, 50));
    EXPECT_TRUE(input.isMouseSimulated());
    Push(K::TouchEnded, 0, {45, 55});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(45, 55));

    Input::SetSimulateMouseWithTouches(false);
    // The remaining finger is lifted first, so finger 2 is again the only one down. It would press
    // button 0 if the simulation were still on.
    Push(K::TouchEnded, 1);
    Frame();
    Push(K::TouchBegan, 2, {1, 1});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, AxesKeysAndTheBackKey) {
    LogCapture log;
    // This frame gives the pointer a known position, so the next frame's movement is measured from
    // {100, 100}.
    Push(K::PointerMove, 0, {100, 100});
    Frame();
    // Scroll events in one frame add up: 2 + 1 gives a delta of 3, and the axis reports a tenth of
    // it, 0.3. The mouse axes scale the same way: 30 across gives 3.0, and 20 down gives -2.0.
    Push(K::Scroll, 0, {}, 2);
    Push(K::Scroll, 0, {}, 1);
    Push(K::PointerMove, 0, {130, 80});
    Push(K::BackKey);
    // Key events carry the key code in the id, where mouse events carry the button and touch
    // events the finger.
    Push(K::KeyDown, int(KeyCode::Space));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // An unknown axis reads 0, and the second read must not log again, so code that asks every
    // frame does not flood the log.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "\"Horizontal\""), 1);

    Frame();
    // Scroll and the back key last for one frame, while Space stays held until its KeyUp.
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Push(K::KeyUp, int(KeyCode::Space));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AnAttachedSourceIsDrainedEachFrame) {
    struct Script : InputSource {
        int polls = 0;
        void Poll(std::vector<InputEvent>& out) override {
            // An event is delivered on the first poll only, but polls counts every call, so 2
            // after two frames shows one poll per frame.
            if (polls++ == 0) out.push_back({K::MouseDown, 0, {7, 8}, 0});
        }
    } script;
    input.AttachSource(&script);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame();
    EXPECT_EQ(script.polls, 2);
    // script is a local and dies before the fixture's engine, so it is detached here to leave no
    // dangling pointer in the service.
    input.AttachSource(nullptr);
}
