#include "popups/PopupEgg.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupEgg, Qo::Popup) {}

void PopupEgg::Init() {}
