#include "popups/PopupAnimal.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupAnimal, Qo::Popup) {}

void PopupAnimal::Init() {}
