#include "popups/PopupShop.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupShop, Qo::Popup) {}

void PopupShop::Init() {}
