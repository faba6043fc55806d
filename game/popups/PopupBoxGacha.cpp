#include "popups/PopupBoxGacha.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupBoxGacha, Qo::Popup) {}

void PopupBoxGacha::Init(const CharacterSpec&, int) {}
