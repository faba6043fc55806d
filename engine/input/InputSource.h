#pragma once
// Something that produces raw input: the platform's window, a replay, a test script. The Input
// service drains an attached source at the start of every Input phase, before the events that
// were pushed directly; either way is fine for a platform.
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends every event that happened since the last call, oldest first.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
