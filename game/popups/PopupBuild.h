#pragma once
// The habitat builder: one row per stage with its upgrade.
// Opened as Qo::PopupType::PopupBuild.
#include "popups/Popup.h"

class PopupBuild : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init();
};
