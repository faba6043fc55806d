#pragma once
// Egg buying: one row (CellEgg) per entry of the registry's animal list, in index order, made
// from `_cellEgg` under `_trEggParent` each time the popup is filled; rows are named
// "Egg1".."EggN".
// Opened as Qo::PopupType::PopupEgg, then Init().
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "popups/Popup.h"

class CellEgg;

class PopupEgg : public Qo::Popup {
public:
    engine::Ref<engine::GameObject> _cellEgg;  // the row template
    engine::Ref<engine::Transform> _trEggParent;
    std::vector<engine::Ref<CellEgg>> _allCell;  // in index order

    void Init();
    void CreateBtnCell();
};
