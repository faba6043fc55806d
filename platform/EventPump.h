#pragma once
// Drains the window's event queue once per frame: input goes to a sink as engine::InputEvent
// (see InputTranslator), and the pump reports a quit request and a change of size.
#include <functional>
#include <memory>

#include "engine/input/InputEvent.h"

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

    explicit EventPump(Window& window);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    Result Poll(const Sink& sink);
    // Sleeps until an event arrives or `milliseconds` pass (a minimised window waits here).
    void Wait(int milliseconds);

private:
    Window& window_;
    std::unique_ptr<InputTranslator> translator_;
};

}  // namespace platform
