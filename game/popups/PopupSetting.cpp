#include "popups/PopupSetting.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupSetting, Qo::Popup) {}

void PopupSetting::Init() {}
