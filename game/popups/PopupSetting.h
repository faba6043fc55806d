#pragma once
// The settings: music and sound switches and the device identifier.
// Opened as Qo::PopupType::PopupSetting.
#include "popups/Popup.h"

class PopupSetting : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init();
};
