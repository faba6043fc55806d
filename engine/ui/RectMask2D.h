#pragma once
// Clips the widgets below it to its rect: outside it they take no hits, and widgets wholly
// outside are not drawn. (The draw list has no clip rectangle, so a widget that straddles the
// edge is drawn whole.)
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Behaviour {};

}  // namespace engine
