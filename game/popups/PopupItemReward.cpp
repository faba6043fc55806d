/*
 * Shows one prize and lets it be taken once. A tap reaches Create through the `_isGet` guard, and
 * Create then splits: the penguin closes the popups, spawns and is saved at once, while the other
 * prizes start a flight of pictures whose end callback closes the popup.
 */
#include "popups/PopupItemReward.h"

#include <string>

#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupManager.h"
#include "world/GameEnums.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

IDLEPARK_REGISTER_COMPONENT(PopupItemReward, Qo::Popup) {
    t.Field("_imgIcon", &PopupItemReward::_imgIcon);
    t.Field("_txtCnt", &PopupItemReward::_txtCnt);
    engine::Methods::Register<PopupItemReward>("OnClick", &PopupItemReward::OnClick);
}

namespace {

constexpr int kPenguin = 3;
constexpr int kPenguinHabitat = 100;
constexpr int kFlightCount = 5;

}  // namespace

void PopupItemReward::Init(int idx, int cnt) {
    _isGet = false;
    _idx = idx;
    const std::vector<std::string>& pictures = ZuRes::Instance()->_roulette;
    // An index outside the picture list leaves the template's own picture in place.
    if (_imgIcon && idx >= 0 && size_t(idx) < pictures.size()) _imgIcon->sprite = pictures[size_t(idx)];
    _cnt = cnt;
    if (_txtCnt) _txtCnt->text = "x" + std::to_string(cnt);
}

void PopupItemReward::OnClick() {
    if (_isGet) return;
    // Set before Create, because the popup stays open during the flight and a second tap would
    // start another one.
    _isGet = true;
    Create();
}

void PopupItemReward::Create() {
    if (_idx == kPenguin) {
        // Both popups are gone after these two closes: nothing of this one is touched after.
        OnEventClose();
        // CurrentPopup is read only after the reward's own close, when it no longer names this
        // popup but the one beneath it.
        if (Qo::Popup* roulette = Qo::PopupManager::Instance()->CurrentPopup.Get()) roulette->OnEventClose();
        ZuSpawn::Instance()->SpawnCharacter(kPenguinHabitat, 0, true);
        ZuData::Instance()->SaveCharacterData(kPenguinHabitat, 0);
        return;
    }
    ZuUi* ui = ZuUi::Instance();
    engine::Transform* target = nullptr;
    eIconCurrency kind = eIconCurrency::Coin;
    switch (_idx) {
        case 0: target = ui->_trHeart.Get(); kind = eIconCurrency::Heart; break;
        case 1: target = ui->_trCoin.Get(); kind = eIconCurrency::Coin; break;
        case 2: target = ui->_trJewel.Get(); kind = eIconCurrency::Jewel; break;
        default: break;
    }
    const glm::vec3 end = target ? target->position() : glm::vec3(0.0f);
    // The callback holds a Ref instead of `this`: the back key can close a currency card while the
    // pictures are still flying, and EndEvent must not run on a destroyed popup.
    engine::Ref<PopupItemReward> self(this);
    StartCoroutine(ui->SwingEffect(kFlightCount, transform()->position(), end, "Coin", kind, [self] {
        if (self) self->EndEvent();
    }));
}

void PopupItemReward::EndEvent() { OnEventClose(); }

void PopupItemReward::OnBackKey() {
    if (_idx == kPenguin) OnClick();
    else Popup::OnBackKey();
}
