/*
 * Rebuilds the list of rows from scratch on each call: the rows of the previous fill are
 * destroyed, then the row template is copied once per entry of the animal list. `_allCell` holds
 * the rows of the last fill, which is how the next one finds what to remove.
 */
#include "popups/PopupEgg.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "popups/CellEgg.h"
#include "popups/PopupRows.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(PopupEgg, Qo::Popup) {
    t.Field("_cellEgg", &PopupEgg::_cellEgg);
    t.Field("_trEggParent", &PopupEgg::_trEggParent);
}

void PopupEgg::Init() { CreateBtnCell(); }

void PopupEgg::CreateBtnCell() {
    if (!_cellEgg || !_trEggParent) {
        engine::Debug::LogError("PopupEgg: the row template or the rows' parent is not set");
        return;
    }
    for (const engine::Ref<CellEgg>& cell : _allCell)
        if (cell) engine::DestroyImmediate(cell->gameObject());
    _allCell.clear();

    const size_t count = ZuRes::Instance()->_animal.size();
    for (size_t i = 0; i < count; ++i) {
        CellEgg* cell = PlaceRow<CellEgg>(*_cellEgg, _trEggParent.Get(), "Egg" + std::to_string(i + 1),
                                          "PopupEgg: the row template has no CellEgg");
        // PlaceRow has already logged the error and destroyed the copy; further copies would come
        // from the same template, so the fill ends here.
        if (!cell) return;
        cell->Init(int(i), {});
        cell->gameObject()->SetActive(true);
        _allCell.push_back(cell);
    }
}
