/*
 * Trades one animal of a kind for hearts. Init fills in the picture and the question and arms the
 * button, OnClickSend starts the heart flight, and the flight's callback runs EndEvent, which
 * closes the popup, pays and refreshes the book's cell. The two indices and the link to the book,
 * stored by Init, are what that last step works from.
 */
#include "popups/PopupAnimalSend.h"

#include <string>

#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupAnimal.h"
#include "world/GameEnums.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(PopupAnimalSend, Qo::Popup) {
    t.Field("_imgSpr", &PopupAnimalSend::_imgSpr);
    t.Field("_name", &PopupAnimalSend::_name);
    t.Field("_desc", &PopupAnimalSend::_desc);
    engine::Methods::Register<PopupAnimalSend>("OnClickSend", &PopupAnimalSend::OnClickSend);
}

namespace {

// Shapes the flight alone: the payment is kSendHearts whatever this count is.
constexpr int kFlightCount = 5;

}  // namespace

void PopupAnimalSend::Init(int idx, int chaidx, PopupAnimal* popup) {
    _isClick = false;
    _popup = popup;
    _idx = idx;
    _chaidx = chaidx;
    if (_imgSpr) {
        const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx);
        if (info && chaidx >= 0 && size_t(chaidx) < info->_allAnimal.size()) _imgSpr->sprite = info->_allAnimal[size_t(chaidx)];
    }
    std::shared_ptr<const CharacterSpec> spec = SpecManager::GetCharacterSpec(idx, chaidx);
    const std::string name = spec ? spec->Name : std::string();
    if (_name) _name->text = name;
    if (_desc) _desc->text = "Would you like to send a " + name + " for adoption?";
}

// Nothing is paid here. The press stays latched until the next Init, so a double press cannot
// start a second flight and with it a second payment.
void PopupAnimalSend::OnClickSend() {
    if (_isClick) return;
    _isClick = true;
    ZuUi* ui = ZuUi::Instance();
    const glm::vec3 end = ui->_trHeart ? ui->_trHeart->position() : glm::vec3(0.0f);
    // The callback tests this Ref first, so EndEvent is not run on a popup that was destroyed
    // during the flight.
    engine::Ref<PopupAnimalSend> self(this);
    StartCoroutine(ui->SwingEffect(kFlightCount, transform()->position(), end, "Coin", eIconCurrency::Heart, [self] {
        if (self) self->EndEvent();
    }));
}

void PopupAnimalSend::EndEvent() {
    // This popup is gone after its close: everything it needs is read first.
    const int idx = _idx, chaidx = _chaidx;
    engine::Ref<PopupAnimal> book = _popup;
    OnEventClose();
    ZuData* data = ZuData::Instance();
    data->SaveHeart(kSendHearts);
    data->RemoveCharacterData(idx, chaidx);

    // Counted after the removal, so the cell gets the new number: with three in the park before,
    // it now shows x2.
    const int left = PopupAnimal::CheckCnt(idx, chaidx);
    if (book && chaidx >= 0 && size_t(chaidx) < book->_infoList.size())
        if (CellAnimal* cell = book->_infoList[size_t(chaidx)].Get()) {
            if (cell->_txtAnimalCnt) cell->_txtAnimalCnt->text = "x" + std::to_string(left);
            cell->_currentCnt = left;
        }
}
