#pragma once
// The input of one frame: touches, mouse buttons, pointer position, wheel, keys.
//
// The platform (or a test) pushes raw events at any time; at the start of the Input phase the
// queue is applied to this frame's state, then the UI event system runs (TickPhase::Input).
// Everything later in the frame reads the same state through the static queries:
//
//   if (Input::GetMouseButtonDown(0) && !EventSystem::current()->IsPointerOverGameObject()) ...
//   for (int i = 0; i < Input::touchCount(); ++i) { Touch t = Input::GetTouch(i); ... }
//
// A press and a release of the same button (or finger) never land in one frame: the later
// event and everything queued after it wait for the next frame, so GetMouseButtonDown and
// GetMouseButtonUp are each seen once. Positions are screen pixels, origin bottom left, y up.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Key codes for KeyDown/KeyUp events: printable keys are their lower-case ASCII code.
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

class Input final : public EngineService {
public:
    static constexpr int kMouseButtons = 3;

    Input() : EngineService(ServiceOrder::Input) {}

    // Queues a raw event; it takes effect at the next Input phase.
    void Push(const InputEvent& event);
    // Polled at every Input phase; its events queue after those already pushed. nullptr detaches.
    void AttachSource(InputSource* source) { source_ = source; }
    bool hasSource() const { return source_ != nullptr; }
    void Step(TickPhase phase) override;

    // Applies the queue now as if a new frame began (the Input phase does this).
    void BeginFrame();
    int pendingEventCount() const { return int(queue_.size()); }

    // Instance state ---------------------------------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    // True while the mouse state comes from a finger rather than a real mouse.
    bool isMouseSimulated() const { return mouseSimulated_; }
    glm::vec2 pointer() const { return pointer_; }
    glm::vec2 pointerDelta() const { return pointer_ - lastPointer_; }
    float scrollSteps() const { return scroll_; }

    // Static queries on the current engine ----------------------------------------------
    static int touchCount();
    static Touch GetTouch(int index);  // asserts on a bad index
    static bool touchSupported();
    static void SetTouchSupported(bool supported);
    // With this on (the default), the first finger also acts as mouse button 0 and moves the
    // pointer, so code that reads the mouse works on a phone. A platform that sends real
    // mouse events for touches as well should turn it off.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);
    static bool mousePresent() { return true; }
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // is held
    static bool GetMouseButtonUp(int button);    // went up this frame
    static glm::vec3 mousePosition();            // z is 0
    static glm::vec2 mouseScrollDelta();         // (0, wheel steps this frame)
    // "Mouse ScrollWheel": wheel steps x 0.1 this frame; "Mouse X", "Mouse Y": pointer
    // movement in pixels x 0.1. Other names read 0 and log an error once.
    static float GetAxis(std::string_view name);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The back key (Escape on desktop) went down this frame.
    static bool GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }
    static bool anyKeyDown();

private:
    static Input& Get() { return Engine::Current().Get<Input>(); }
    void AgeState();
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const InputEvent& e);
    bool ApplyButton(int button, bool down, glm::vec2 position, bool hasPosition);
    bool ApplyKey(int code, bool down);
    Touch* FindTouch(int finger);

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> polled_;
    InputSource* source_ = nullptr;
    std::vector<Touch> touches_;
    bool touchSupported_ = false;
    bool simulateMouse_ = true;
    int primaryFinger_ = -1;
    bool mouseSimulated_ = false;
    bool held_[kMouseButtons] = {};
    bool down_[kMouseButtons] = {};
    bool up_[kMouseButtons] = {};
    glm::vec2 pointer_{0.0f};
    glm::vec2 lastPointer_{0.0f};
    float scroll_ = 0;
    std::vector<int> keysHeld_, keysDown_, keysUp_;
    std::vector<std::string> unknownAxes_;
};

}  // namespace engine
