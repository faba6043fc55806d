#pragma once
// Drains the window's event queue once per frame: input goes to a sink as engine::InputEvent
// (see InputTranslator), and the pump reports a quit request and a change of size, and keeps
// whether the window is hidden. A filter (the developer overlay) may take events before the
// game sees them.
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace platform {

class InputTranslator;
class Window;

class EventPump {
public:
    struct Result {
        bool quit = false;
        bool resized = false;  // the drawable size changed: update engine::Screen
    };
    using Sink = std::function<void(const engine::InputEvent&)>;
    // True when it takes the event: the game does not see it.
    using Filter = std::function<bool(const SDL_Event&)>;

    explicit EventPump(Window& window);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    Result Poll(const Sink& sink, const Filter& filter = {});
    // Puts a left-button press (or release) at `pixel` (drawable pixels, origin bottom left) in
    // the window's event queue, as the mouse would; a press first moves the pointer there.
    void PostClick(glm::vec2 pixel, bool down);
    // Sleeps until an event arrives or `milliseconds` pass (a minimised window waits here).
    void Wait(int milliseconds);
    // True from the event that says the window was hidden (unmapped: nothing of it shows)
    // until one that says it shows again. Read from events only: before its first frame some
    // compositors report a window as hidden until it is presented.
    bool hidden() const { return hidden_; }

private:
    Window& window_;
    std::unique_ptr<InputTranslator> translator_;
    bool hidden_ = false;
};

}  // namespace platform
