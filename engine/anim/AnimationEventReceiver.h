#pragma once
// A behaviour that wants animation events implements this. When an animator's clip passes an
// event's time, every component on the animator's own object that implements the interface
// gets OnAnimationEvent with the event's method name; it decides what the name means.
#include <string>

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

}  // namespace engine
