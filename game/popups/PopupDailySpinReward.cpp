#include "popups/PopupDailySpinReward.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupDailySpinReward, Qo::Popup) {}
