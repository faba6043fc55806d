/*
 * Turns mouse, finger and back-key gestures into input events and ticks the engine after each
 * step, so that a press and its release fall in different frames. The compound gestures are built
 * from the single steps, and their frame counts add up. The last pointer and finger positions are
 * kept because a release or a scroll is sent with a position its caller does not give.
 */
#include "tests/support/InputDriver.h"

using engine::InputEvent;

void InputDriver::Frame(int count) {
    for (int i = 0; i < count; ++i) engine_.Tick(dt_);
}

void InputDriver::Push(const InputEvent& e) { engine_.Get<engine::Input>().Push(e); }

void InputDriver::MoveMouse(glm::vec2 p) {
    pointer_ = p;
    Push({.kind = InputEvent::Kind::PointerMove, .position = p});
    Frame();
}

void InputDriver::Press(glm::vec2 p, int button) {
    pointer_ = p;
    // The move goes in ahead of the button, so the pointer is brought to `p` without a frame of
    // its own.
    Push({.kind = InputEvent::Kind::PointerMove, .position = p});
    Push({.kind = InputEvent::Kind::MouseDown, .id = button, .position = p});
    Frame();
}

void InputDriver::Release(int button) {
    Push({.kind = InputEvent::Kind::MouseUp, .id = button, .position = pointer_});
    Frame();
}

void InputDriver::Click(glm::vec2 p, int button) {
    Press(p, button);
    Release(button);
}

void InputDriver::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from);
    // The fraction ends at exactly 1, so the last move lands on `to`: from x 100 to 300 in 4 steps
    // the moves go to 150, 200, 250 and 300, six frames with press and release.
    for (int i = 1; i <= steps; ++i) MoveMouse(from + (to - from) * (float(i) / float(steps)));
    Release();
}

void InputDriver::Scroll(float steps) {
    Push({.kind = InputEvent::Kind::Scroll, .position = pointer_, .scroll = steps});
    Frame();
}

void InputDriver::TouchDown(glm::vec2 p, int finger) {
    fingers_[finger % 10] = p;
    Push({.kind = InputEvent::Kind::TouchBegan, .id = finger, .position = p});
    Frame();
}

void InputDriver::TouchMove(glm::vec2 p, int finger) {
    fingers_[finger % 10] = p;
    Push({.kind = InputEvent::Kind::TouchMoved, .id = finger, .position = p});
    Frame();
}

void InputDriver::TouchUp(int finger) {
    Push({.kind = InputEvent::Kind::TouchEnded, .id = finger, .position = fingers_[finger % 10]});
    Frame();
}

void InputDriver::Tap(glm::vec2 p, int finger) {
    TouchDown(p, finger);
    TouchUp(finger);
}

void InputDriver::TouchDrag(glm::vec2 from, glm::vec2 to, int steps, int finger) {
    TouchDown(from, finger);
    for (int i = 1; i <= steps; ++i) TouchMove(from + (to - from) * (float(i) / float(steps)), finger);
    TouchUp(finger);
}

void InputDriver::Back() {
    Push({.kind = InputEvent::Kind::BackKey});
    Frame();
}
