#pragma once
// The daily roulette. It is opened without a set-up call.
// Opened as Qo::PopupType::PopupSpin.
#include "popups/Popup.h"

class PopupDailySpinReward : public Qo::Popup {};
