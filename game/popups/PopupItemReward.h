#pragma once
// The reward of a roulette spin: entry `idx` of the roulette's rewards, `cnt` of it.
// Opened as Qo::PopupType::PopupItemReward.
#include "popups/Popup.h"

class PopupItemReward : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init(int idx, int cnt);
};
