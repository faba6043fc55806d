/*
 * Fills one row of the egg list and carries out the purchase. Init writes the name, picture, price
 * and a state label from the data of that moment; OnClickBuyEgg tests the conditions again and
 * takes the gold, and CreateEgg then changes the stand. Rows share ZuData::_incubator, which is -1
 * while the stand is empty and otherwise the index of the incubating egg.
 */
#include "popups/CellEgg.h"

#include "data/ZuData.h"
#include "data/ZuTimer.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Methods.h"
#include "engine/ui/Text.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupManager.h"
#include "text/Util.h"
#include "world/EggActor.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

IDLEPARK_REGISTER_COMPONENT(CellEgg, engine::Behaviour) {
    t.Field("_idx", &CellEgg::_idx);
    t.Field("_name", &CellEgg::_name);
    t.Field("_icon", &CellEgg::_icon);
    t.Field("_btnCell", &CellEgg::_btnCell);
    t.Field("_txtPrice", &CellEgg::_txtPrice);
    t.Field("_txtState", &CellEgg::_txtState);
    engine::Methods::Register<CellEgg>("OnClickBuyEgg", &CellEgg::OnClickBuyEgg);
}

void CellEgg::Init(int idx, std::function<void(int)>) {
    _idx = idx;
    // An index without a registry entry leaves the name and picture as the template has them.
    if (const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx)) {
        if (_name) _name->text = info->_name;
        if (_icon && !info->_sprEgg.empty()) _icon->sprite = info->_sprEgg;
    }
    if (_txtPrice) {
        _txtPrice->text = Util::ChangeMoney(EggActor::kEggPrice);
        if (PriceCue* cue = _txtPrice->GetComponentInParent<PriceCue>()) cue->SetPrice(EggActor::kEggPrice);
    }
    if (_txtState) {
        // The stand is tested before the park: with _incubator at 2, row 2 reads "Incubating" and
        // row 0 "Stand busy" even in a full park.
        const int incubating = ZuData::Instance()->_incubator;
        if (incubating == idx) _txtState->text = "Incubating";
        else if (incubating != -1) _txtState->text = "Stand busy";
        else if (ZuSpawn::Instance()->CheckSpawn()) _txtState->text = "Park full";
        else _txtState->text = "Buy";
    }
}

void CellEgg::OnClickBuyEgg() {
    if (ZuSpawn::Instance()->CheckSpawn()) {
        ZuToast::Show(Message::ParkFull);
        return;
    }
    ZuData* data = ZuData::Instance();
    if (data->_incubator != -1) {
        ZuToast::Show(Message::EggStandBusy);
        return;
    }
    // Comes last because success already takes the price; the refusals above must happen before
    // any gold moves.
    if (!data->SaveGold(-EggActor::kEggPrice)) {
        ZuToast::Show(Message::NotEnoughGold);
        return;
    }
    CreateEgg();
}

void CellEgg::CreateEgg() {
    ZuData* data = ZuData::Instance();
    ZuTimer::Instance()->SaveEggSecondTime(EggActor::kIncubationSeconds);
    data->_incubator = _idx;
    // The model on the stand and its countdown icon, as after a restart.
    ZuUi::Instance()->CreateEgg();
    // Runs after _incubator is set, so the save is made with the new egg on the stand.
    data->SaveUserData();
    Qo::PopupManager::Instance()->Close();  // destroys this row with the popup
}
