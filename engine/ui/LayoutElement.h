#pragma once
// Overrides what layout groups and fitters see of an object: its preferred size (negative:
// no override) or that it takes no part in the layout at all.
#include "engine/core/Component.h"

namespace engine {

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
};

}  // namespace engine
