#include "popups/PopupAnimalSend.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupAnimalSend, Qo::Popup) {}

void PopupAnimalSend::Init(int, int, PopupAnimal*) {}
