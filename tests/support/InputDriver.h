#pragma once
// Injects input into a headless engine and steps frames, as a player's hand would:
//
//   InputDriver input(engine);
//   input.Tap({270, 480});          // a finger: down in one frame, up in the next
//   input.Click({270, 480});        // the mouse's left button, the same way
//   input.Drag({100, 500}, {100, 300});
//
// Every call that says "frame" ticks the engine with the driver's dt, so the Input phase
// applies what was pushed and the UI event system runs.
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

class InputDriver {
public:
    explicit InputDriver(engine::Engine& engine, float dt = 1.0f / 60.0f) : engine_(engine), dt_(dt) {}

    void Frame(int count = 1);
    void Push(const engine::InputEvent& event);

    // Mouse.
    void MoveMouse(glm::vec2 p);                 // + one frame
    void Press(glm::vec2 p, int button = 0);     // move there and press, one frame
    void Release(int button = 0);                // release where the pointer is, one frame
    void Click(glm::vec2 p, int button = 0);     // Press, then Release: two frames
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4);  // press, `steps` moves, release
    void Scroll(float steps);                    // one frame

    // Fingers.
    void TouchDown(glm::vec2 p, int finger = 0); // one frame
    void TouchMove(glm::vec2 p, int finger = 0); // one frame
    void TouchUp(int finger = 0);                // at the finger's last place, one frame
    void Tap(glm::vec2 p, int finger = 0);       // TouchDown, then TouchUp: two frames
    void TouchDrag(glm::vec2 from, glm::vec2 to, int steps = 4, int finger = 0);

    void Back();                                 // the back key, one frame

private:
    engine::Engine& engine_;
    float dt_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 fingers_[10] = {};
};
