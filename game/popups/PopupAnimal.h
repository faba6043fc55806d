#pragma once
// The animal book: a tab per habitat and a cell per animal kind.
// Opened as Qo::PopupType::PopupAnimal.
#include "popups/Popup.h"

class PopupAnimal : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init();
};
