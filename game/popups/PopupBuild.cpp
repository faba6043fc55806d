#include "popups/PopupBuild.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupBuild, Qo::Popup) {}

void PopupBuild::Init() {}
