/*
 * Turns queued input events into the per-frame mouse, key and touch state that the static getters
 * read. At the Input phase, BeginFrame ages the old state, adds polled events and applies the
 * queue in order. Apply returns false when an event would hide a change already made this frame;
 * that event and all behind it then wait. A quick press and release is therefore seen over two
 * frames. The first finger can also drive mouse button 0.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
void Remove(std::vector<int>& v, int x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }
bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
}  // namespace

void Input::Push(const InputEvent& event) { queue_.push_back(event); }

void Input::Step(TickPhase phase) {
    if (phase == TickPhase::Input) BeginFrame();
}

void Input::BeginFrame() {
    // Has to run before any event is applied, or it would wipe the new presses and releases.
    AgeState();
    if (source_) {
        polled_.clear();
        source_->Poll(polled_);
        // Polled events go behind those left from earlier frames, which keeps the order of
        // arrival.
        queue_.insert(queue_.end(), polled_.begin(), polled_.end());
    }
    // With MouseDown and MouseUp of one button queued, the first frame applies the press and stops
    // at the release; the next frame applies the release.
    size_t applied = 0;
    while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(applied));
}

void Input::AgeState() {
    // An ended touch stays listed for the frame in which it ended, so that readers see its last
    // phase, and goes here.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Only the changes are cleared; held_ and keysHeld_ last until a release.
    for (int b = 0; b < kMouseButtons; ++b) down_[b] = up_[b] = false;
    // Taken before new events move the pointer, so it holds the previous frame's position.
    lastPointer_ = pointer_;
    scroll_ = 0;
    keysDown_.clear();
    keysUp_.clear();
}

// The pointer leads into touches_ and is no longer valid once a touch is added or removed.
Touch* Input::FindTouch(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool Input::ApplyButton(int button, bool down, glm::vec2 position, bool hasPosition) {
    // An unknown button is consumed. Returning false would leave it at the head of the queue and
    // block all later input.
    if (!ValidButton(button)) return true;
    if (down) {
        if (up_[button] || down_[button]) return false;  // a second press waits a frame
        if (held_[button]) return true;                  // a repeated press changes nothing
        held_[button] = down_[button] = true;
    } else {
        if (down_[button] || up_[button]) return false;  // seen down this frame: release next frame
        if (!held_[button]) return true;
        held_[button] = false;
        up_[button] = true;
    }
    if (hasPosition) pointer_ = position;
    return true;
}

bool Input::ApplyKey(int code, bool down) {
    if (down) {
        // One change per key and frame. A repeat of a press made this frame waits too; next frame
        // the key is found held and the repeat is dropped.
        if (Has(keysDown_, code) || Has(keysUp_, code)) return false;
        if (Has(keysHeld_, code)) return true;
        keysHeld_.push_back(code);
        keysDown_.push_back(code);
    } else {
        if (Has(keysDown_, code) || Has(keysUp_, code)) return false;
        if (!Has(keysHeld_, code)) return true;
        Remove(keysHeld_, code);
        keysUp_.push_back(code);
    }
    return true;
}

bool Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::PointerMove:
        pointer_ = e.position;
        // Real mouse events clear this flag; a primary touch sets it.
        mouseSimulated_ = false;
        return true;
    case K::MouseDown:
    case K::MouseUp: {
        bool ok = ApplyButton(e.id, e.kind == K::MouseDown, e.position, true);
        if (ok) mouseSimulated_ = false;
        return ok;
    }
    case K::Scroll:
        scroll_ += e.scroll;
        mouseSimulated_ = false;
        return true;
    case K::BackKey: {
        int esc = int(KeyCode::Escape);
        if (Has(keysDown_, esc)) return false;
        // A single press: down this frame, released at once so the next press counts again.
        keysDown_.push_back(esc);
        return true;
    }
    case K::KeyDown:
        return ApplyKey(e.id, true);
    case K::KeyUp:
        return ApplyKey(e.id, false);
    case K::TouchBegan: {
        Touch* t = FindTouch(e.id);
        // The finger came down again in the frame it was lifted. Waiting lets AgeState drop the
        // old touch first, so one id has one entry.
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) return false;
        if (t) {  // a finger reported twice: treat as a move
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            return true;
        }
        // Only one finger at a time acts as the mouse; later ones are plain touches.
        bool primary = simulateMouse_ && primaryFinger_ < 0;
        // Tested before the touch is added, so an event that waits has changed nothing and can be
        // applied whole next frame.
        if (primary && (down_[0] || up_[0])) return false;
        touches_.push_back({.fingerId = e.id, .position = e.position, .phase = TouchPhase::Began});
        if (primary) {
            primaryFinger_ = e.id;
            mouseSimulated_ = true;
            ApplyButton(0, true, e.position, true);
        }
        return true;
    }
    case K::TouchMoved: {
        Touch* t = FindTouch(e.id);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
        // Moves within a frame add up: from x = 10 to 13 and then 18 gives a delta of 8.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // Began stays for its whole frame, so that a moving finger doesn't hide its own start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        if (e.id == primaryFinger_) pointer_ = e.position;
        return true;
    }
    case K::TouchEnded:
    case K::TouchCanceled: {
        Touch* t = FindTouch(e.id);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
        if (t->phase == TouchPhase::Began) return false;  // seen began this frame: end next frame
        bool primary = e.id == primaryFinger_;
        // The touch and the simulated button must end together, so a button change this frame
        // holds back both.
        if (primary && (down_[0] || up_[0])) return false;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
        if (primary) {
            // Fingers still down don't take over; the next new touch becomes primary. This doesn't
            // depend on simulateMouse_, so a press is still released if simulation was switched
            // off meanwhile.
            primaryFinger_ = -1;
            ApplyButton(0, false, e.position, true);
        }
        return true;
    }
    }
    return true;
}

int Input::touchCount() { return int(Get().touches_.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = Get().touches_;
    assert(index >= 0 && index < int(t.size()) && "Input::GetTouch: index out of range; check Input::touchCount() first");
    // With asserts compiled out, a bad index gives a default Touch.
    if (index < 0 || index >= int(t.size())) return {};
    return t[size_t(index)];
}

bool Input::touchSupported() { return Get().touchSupported_; }
void Input::SetTouchSupported(bool supported) { Get().touchSupported_ = supported; }
bool Input::simulateMouseWithTouches() { return Get().simulateMouse_; }
void Input::SetSimulateMouseWithTouches(bool on) { Get().simulateMouse_ = on; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && Get().down_[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && Get().held_[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && Get().up_[b]; }
glm::vec3 Input::mousePosition() { return glm::vec3(Get().pointer_, 0.0f); }
glm::vec2 Input::mouseScrollDelta() { return {0.0f, Get().scroll_}; }

float Input::GetAxis(std::string_view name) {
    Input& in = Get();
    if (name == "Mouse ScrollWheel") return in.scroll_ * 0.1f;
    if (name == "Mouse X") return in.pointerDelta().x * 0.1f;
    if (name == "Mouse Y") return in.pointerDelta().y * 0.1f;
    // Each unknown name is logged once and remembered, so reading it every frame doesn't flood the
    // log.
    if (std::find(in.unknownAxes_.begin(), in.unknownAxes_.end(), name) == in.unknownAxes_.end()) {
        in.unknownAxes_.emplace_back(name);
        Debug::LogError(fmt::format("Input axis \"{}\" is not set up; it reads 0", name));
    }
    return 0;
}

bool Input::GetKeyDown(KeyCode key) { return Has(Get().keysDown_, int(key)); }
bool Input::GetKey(KeyCode key) { return Has(Get().keysHeld_, int(key)); }
bool Input::GetKeyUp(KeyCode key) { return Has(Get().keysUp_, int(key)); }
bool Input::anyKeyDown() {
    Input& in = Get();
    // Counts presses made this frame, not keys held, and includes the back key and the first three
    // mouse buttons.
    return !in.keysDown_.empty() || in.down_[0] || in.down_[1] || in.down_[2];
}

}  // namespace engine
