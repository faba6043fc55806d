#pragma once
// The orca's offer: watch an advertisement for jewels. `action` runs once the reward is
// received.
// Opened as Qo::PopupType::PopupAd.
#include <functional>

#include "popups/Popup.h"

class PopupAd : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init(std::function<void()> action);
};
