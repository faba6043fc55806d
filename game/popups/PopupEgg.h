#pragma once
// Egg buying: one row per habitat's egg.
// Opened as Qo::PopupType::PopupEgg.
#include "popups/Popup.h"

class PopupEgg : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init();
};
