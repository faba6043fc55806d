#pragma once
// The build popup: a scrolling list of one row (CellHabitat) per stage, made from `_objCell`
// under `_trCellParent` each time the popup is filled. Rows are named "Stage1".."Stage8".
// Opened as Qo::PopupType::PopupBuild, then Init().
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "popups/Popup.h"

namespace engine {
class ScrollRect;
}

class CellHabitat;

class PopupBuild : public Qo::Popup {
public:
    engine::Ref<engine::GameObject> _objCell;  // the row template
    engine::Ref<engine::Transform> _trCellParent;
    std::vector<engine::Ref<CellHabitat>> _allCell;  // in stage order
    engine::Ref<engine::ScrollRect> _scrollRect;

    // Height of a row in its short layouts (next build, locked).
    static constexpr float kShortRowHeight = 100;

    // Makes the eight rows, each with the layout for its stage.
    void Init();
    // Scrolls the list towards the newest stage (nothing calls it).
    void MovePos();
};
