/*
 * Builds the animal book and handles its tabs and cells. PopupAnimal::Init makes one tab per
 * habitat and a fixed stock of hidden cells, then selects the first tab; a tab press comes back
 * through the handler to OnClickBtnCell, which refills the same cells for the new habitat. A
 * cell's number is the animal's index within the habitat. Cells act on ZuSpawn and ZuData
 * themselves, and placing an animal closes the book, so its counts are not refreshed afterwards.
 */
#include "popups/PopupAnimal.h"

#include <string>

#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "popups/PopupAnimalSend.h"
#include "popups/PopupManager.h"
#include "popups/PopupRows.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

IDLEPARK_REGISTER_COMPONENT(PopupAnimal, Qo::Popup) {
    t.Field("_InfoCell", &PopupAnimal::_InfoCell);
    t.Field("_btnCell", &PopupAnimal::_btnCell);
    t.Field("_trBtnParent", &PopupAnimal::_trBtnParent);
    t.Field("_trInfoParent", &PopupAnimal::_trInfoParent);
    t.Field("_animalIcon", &PopupAnimal::_animalIcon);
    t.Field("_animalname", &PopupAnimal::_animalname);
    t.Field("_btn", &PopupAnimal::_btn);
    t.Field("_totalAnimal", &PopupAnimal::_totalAnimal);
}

IDLEPARK_REGISTER_COMPONENT(CellAnimalBtn, engine::Behaviour) {
    t.Field("_name", &CellAnimalBtn::_name);
    t.Field("_icon", &CellAnimalBtn::_icon);
    t.Field("_btnCell", &CellAnimalBtn::_btnCell);
    t.Field("_select", &CellAnimalBtn::_select);
    engine::Methods::Register<CellAnimalBtn>("OnClickIcon", &CellAnimalBtn::OnClickIcon);
}

IDLEPARK_REGISTER_COMPONENT(CellAnimal, engine::Behaviour) {
    t.Field("_name", &CellAnimal::_name);
    t.Field("_icon", &CellAnimal::_icon);
    t.Field("_btnCell", &CellAnimal::_btnCell);
    t.Field("_sldGague", &CellAnimal::_sldGague);
    t.Field("_txtCnt", &CellAnimal::_txtCnt);
    t.Field("_txtAnimalCnt", &CellAnimal::_txtAnimalCnt);
    t.Field("_btnSpawn", &CellAnimal::_btnSpawn);
    engine::Methods::Register<CellAnimal>("OnClickAnimal", &CellAnimal::OnClickAnimal);
    // Set-up data names a handler by this string, so the spelling has to stay as it is unless that
    // data changes with it.
    engine::Methods::Register<CellAnimal>("OnCliCkSend", &CellAnimal::OnCliCkSend);
}

namespace {

// The tint of an unselected tab's icon.
constexpr engine::Color kTabTint{0.1f, 0.5254902f, 0.5254902f, 1.0f};

// The picture of kind `chaidx` of habitat `idx`; empty when the registry has none.
engine::Sprite AnimalPicture(int idx, int chaidx) {
    const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx);
    if (!info || chaidx < 0 || size_t(chaidx) >= info->_allAnimal.size()) return {};
    return info->_allAnimal[size_t(chaidx)];
}

// Empty when the design data lacks the kind. Cells are reused between habitats, so a blank name
// must overwrite the one shown before.
std::string DesignName(int idx, int chaidx) {
    std::shared_ptr<const CharacterSpec> spec = SpecManager::GetCharacterSpec(idx, chaidx);
    return spec ? spec->Name : std::string();
}

}  // namespace

// Tabs ---------------------------------------------------------------------------------------------

void CellAnimalBtn::Init(int idx, std::function<void(int)> action) {
    _idx = idx;
    if (_icon)
        if (const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx)) _icon->sprite = info->_animalIcon;
    // The tab's name is not written here; the book fills it in when the tab is selected.
    OnHandlerChangeData = std::move(action);
}

void CellAnimalBtn::OnClickIcon() {
    if (OnHandlerChangeData) OnHandlerChangeData(_idx);
}

// Cells --------------------------------------------------------------------------------------------

void CellAnimal::Init(int idx, int chaidx, const UpgradeInfo* data, PopupAnimal* popup, int curentCnt,
                      std::function<void()>) {
    // Each refill clears the click guard, so a cell reused for another kind can be pressed.
    _btnClick = false;
    _popup = popup;
    _idx = idx;
    _chaIdx = chaidx;
    _currentCnt = curentCnt;
    _cnt = data ? data->cnt : 0;
    if (_name) _name->text = DesignName(idx, chaidx);
    // With 3 copies the label reads "3/10", the gauge gets 0.3 and the spawn button is hidden.
    // With 12 it reads "12/10", the slider is passed 1.2 and the button shows.
    if (_txtCnt) _txtCnt->text = std::to_string(_cnt) + "/" + std::to_string(kSpawnCopies);
    if (_sldGague) _sldGague->SetValue(float(_cnt) / float(kSpawnCopies));
    if (_icon) _icon->sprite = AnimalPicture(idx, chaidx);
    if (_btnSpawn) _btnSpawn->SetActive(_cnt >= kSpawnCopies);
}

void CellAnimal::UpdateData() {}

void CellAnimal::OnClickAnimal() {
    if (_btnClick) return;
    // A full park places nothing: refused before anything is taken, as buying an egg is.
    ZuSpawn* spawn = ZuSpawn::Instance();
    if (spawn->CheckSpawn()) return;
    // Set before the spawn and left set on success, so a further press on this cell cannot spend
    // another ten copies. Only a failed placement clears it again.
    _btnClick = true;
    const int idx = _idx, chaIdx = _chaIdx;
    // The copies go only for an animal placed (no open stage may have a free place left).
    if (!spawn->SpawnCharacter(idx, chaIdx, false)) {
        _btnClick = false;
        return;
    }
    ZuData* data = ZuData::Instance();
    // Passed as a change of -10 rather than as a new total, so surplus copies are kept: 13 leaves
    // 3.
    data->SaveUpgradeData(idx, chaIdx, -kSpawnCopies);
    data->SaveCharacterData(idx, chaIdx);
    // The book and this cell are gone after the close.
    if (Qo::Popup* book = Qo::PopupManager::Instance()->CurrentPopup.Get()) book->OnEventClose();
}

void CellAnimal::OnCliCkSend() {
    // This is the count from the last fill of the cell, not a live one.
    if (_currentCnt <= 0) return;
    const int idx = _idx, chaIdx = _chaIdx;
    PopupAnimal* book = _popup.Get();
    // Open returns the base type; the cast gives null when nothing was opened or the popup is of
    // another class, and Init is then skipped.
    if (auto* send = dynamic_cast<PopupAnimalSend*>(Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupAnimalSend)))
        send->Init(idx, chaIdx, book);
}

// The book -----------------------------------------------------------------------------------------

void PopupAnimal::Init() {
    // Both lists must be filled before OnClickBtnCell(0), which marks a tab from one and fills the
    // cells of the other. The two creators append, so a second Init on the same popup would add
    // another set of tabs and cells.
    CreateBtnCell();
    CreateInfoCell();
    OnClickBtnCell(0);
    if (_totalAnimal) _totalAnimal->text = ZuSpawn::Instance()->SetTotalAnimal();
}

void PopupAnimal::CreateBtnCell() {
    if (!_btnCell || !_trBtnParent) {
        engine::Debug::LogError("PopupAnimal: the tab template or the tabs' parent is not set");
        return;
    }
    const std::vector<AnimalInfo>& habitats = ZuRes::Instance()->_animal;
    for (size_t i = 0; i < habitats.size(); ++i) {
        CellAnimalBtn* tab = PlaceRow<CellAnimalBtn>(*_btnCell, _trBtnParent.Get(), "Tab" + std::to_string(i + 1),
                                                     "PopupAnimal: the tab template has no CellAnimalBtn");
        // Stops instead of skipping, because a tab's position in _btnCellList must equal its
        // habitat index. A gap would shift each later tab by one.
        if (!tab) return;
        if (tab->_icon) tab->_icon->color = kTabTint;
        // The handler holds a Ref, so a press after the book is gone does nothing.
        engine::Ref<PopupAnimal> self(this);
        tab->Init(int(i), [self](int idx) {
            if (self) self->OnClickBtnCell(idx);
        });
        tab->gameObject()->SetActive(true);
        _btnCellList.push_back(tab);
    }
}

void PopupAnimal::CreateInfoCell() {
    if (!_InfoCell || !_trInfoParent) {
        engine::Debug::LogError("PopupAnimal: the cell template or the cells' parent is not set");
        return;
    }
    // The cells are made once and only refilled on a tab change. A habitat with more than 30 kinds
    // shows its first 30.
    for (int k = 0; k < kCellCount; ++k) {
        CellAnimal* cell = PlaceRow<CellAnimal>(*_InfoCell, _trInfoParent.Get(), "Cell" + std::to_string(k + 1),
                                                "PopupAnimal: the cell template has no CellAnimal");
        if (!cell) return;
        _infoList.push_back(cell);
        cell->gameObject()->SetActive(false);
    }
}

void PopupAnimal::OnClickBtnCell(int idx) {
    // Resets all tabs first, so the previous selection need not be remembered.
    for (const engine::Ref<CellAnimalBtn>& tab : _btnCellList) {
        if (!tab) continue;
        if (tab->_select) tab->_select->SetActive(false);
        if (tab->_icon) tab->_icon->color = kTabTint;
    }
    if (idx >= 0 && size_t(idx) < _btnCellList.size() && _btnCellList[size_t(idx)]) {
        CellAnimalBtn& tab = *_btnCellList[size_t(idx)];
        if (tab._select) tab._select->SetActive(true);
        if (tab._icon) tab._icon->color = engine::Color::White();
        if (tab._name)
            if (const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx)) tab._name->text = info->_name;
    }
    // Runs even when no tab matches idx, so the cells do not depend on the tabs having been built.
    UpdateAnimalCell(idx);
}

void PopupAnimal::UpdateAnimalCell(int idx) {
    const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(idx);
    // An unknown habitat counts as zero kinds, which hides every cell. With 4 kinds, cells 0 to 3
    // are filled and 4 to 29 hidden.
    const size_t kinds = info ? info->_allAnimal.size() : 0;
    ZuData* data = ZuData::Instance();
    for (size_t k = 0; k < _infoList.size(); ++k) {
        CellAnimal* cell = _infoList[k].Get();
        if (!cell) continue;
        if (k >= kinds) {
            cell->gameObject()->SetActive(false);
            continue;
        }
        cell->gameObject()->SetActive(true);
        const int count = CheckCnt(idx, int(k));
        // Written here because CellAnimal::Init only stores the count and does not show it.
        if (cell->_txtAnimalCnt) cell->_txtAnimalCnt->text = "x" + std::to_string(count);
        cell->Init(idx, int(k), data->GetUpgradeData(idx, int(k)), this, count, {});
    }
}

int PopupAnimal::CheckCnt(int idx, int chaIdx) {
    // Walks the whole actor list on each call, once per visible cell: 6 kinds and 50 animals make
    // 300 tests per tab change. Empty references are skipped.
    int n = 0;
    for (const engine::Ref<Actor>& a : ZuSpawn::Instance()->_chaList)
        if (a && a->_idx == idx && a->_chaidx == chaIdx) ++n;
    return n;
}
