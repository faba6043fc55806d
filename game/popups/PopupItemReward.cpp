#include "popups/PopupItemReward.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupItemReward, Qo::Popup) {}

void PopupItemReward::Init(int, int) {}
