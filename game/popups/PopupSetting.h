#pragma once
// The settings: the music and effect switches and the device identifier. Both switches are
// ZuData's flags, saved (and heard) the moment they are toggled; the popup keeps no state.
// Opened as Qo::PopupType::PopupSetting.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupSetting : public Qo::Popup {
public:
    // Shows both switches as they stand and "Vk ID : " with the device identifier.
    void Init();
    // Shows the music switch's state when `_isFirst`; otherwise toggles music and saves it.
    void BGMSound(bool _isFirst = false);
    // The same for sound effects.
    void SfxSound(bool _isFirst = false);
    // The switches' click targets: a toggle each.
    void OnClickBGM() { BGMSound(false); }
    void OnClickSfx() { SfxSound(false); }

    engine::Ref<engine::GameObject> _btnBg;   // shown while music is on
    engine::Ref<engine::GameObject> _btnSfx;  // shown while sound effects are on
    engine::Ref<engine::Text> _txtDevice;
};
