#pragma once
// The box gacha: the chest opening that shows the copies a draw added. `type` is the draw:
// 0 common, 1 premium.
// Opened as Qo::PopupType::PopupBoxGacha.
#include "data/CharacterSpec.h"
#include "popups/Popup.h"

class PopupBoxGacha : public Qo::Popup {
public:
    // Fills the popup after it opens. The card has no content of its own yet: nothing to fill.
    void Init(const CharacterSpec& spec, int type);
};
