/*
 * Shows the two sound switches and flips them on a click. Init and the click handlers both go
 * through BGMSound or SfxSound into one shared helper, whose first argument decides between
 * showing a flag and changing it. Init passes true, so opening the popup neither flips nor saves a
 * setting.
 */
#include "popups/PopupSetting.h"

#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"

IDLEPARK_REGISTER_COMPONENT(PopupSetting, Qo::Popup) {
    t.Field("_btnBg", &PopupSetting::_btnBg);
    t.Field("_btnSfx", &PopupSetting::_btnSfx);
    t.Field("_txtDevice", &PopupSetting::_txtDevice);
    engine::Methods::Register<PopupSetting>("OnClickBGM", &PopupSetting::OnClickBGM);
    engine::Methods::Register<PopupSetting>("OnClickSfx", &PopupSetting::OnClickSfx);
}

namespace {

// Shows or toggles one switch: `flag` is the store's, `save` stores it and applies the volume.
void Switch(bool isFirst, bool& flag, engine::GameObject* shown, void (ZuData::*save)()) {
    ZuData* data = ZuData::Instance();
    if (!isFirst) {
        // The reference points into ZuData, so the store already holds the new value when the save
        // runs.
        flag = !flag;
        (data->*save)();
    }
    if (shown) shown->SetActive(flag);
}

}  // namespace

void PopupSetting::Init() {
    BGMSound(true);
    SfxSound(true);
    if (_txtDevice) _txtDevice->text = "Vk ID : " + ZuData::GetDeviceID();
}

void PopupSetting::BGMSound(bool _isFirst) {
    ZuData* data = ZuData::Instance();
    Switch(_isFirst, data->_isSoundBg, _btnBg.Get(), &ZuData::SaveIsSoundBg);
}

void PopupSetting::SfxSound(bool _isFirst) {
    ZuData* data = ZuData::Instance();
    Switch(_isFirst, data->_isSoundSfx, _btnSfx.Get(), &ZuData::SaveIsSoundSfx);
}
