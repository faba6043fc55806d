#pragma once
// The shop: jewel draws of the box gacha and the daily free draw.
// Opened as Qo::PopupType::PopupShop.
#include "popups/Popup.h"

class PopupShop : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init();
};
