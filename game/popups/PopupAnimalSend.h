#pragma once
// Sending an animal kind (`idx` habitat, `chaidx` kind within it) away for hearts, opened
// from the animal book `popup`.
// Opened as Qo::PopupType::PopupAnimalSend.
#include "popups/Popup.h"

class PopupAnimal;

class PopupAnimalSend : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init(int idx, int chaidx, PopupAnimal* popup);
};
