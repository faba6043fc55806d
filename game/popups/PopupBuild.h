#pragma once
// The build popup: a scrolling list of one row (CellHabitat) per stage, made from `_objCell`
// under `_trCellParent` each time the popup is filled. Rows are named "Stage1".."Stage8".
// Opened as Qo::PopupType::PopupBuild, then Init().
#include <optional>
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
    // The list opens at the top and then scrolls to the newest stage over this time.
    static constexpr float kScrollDelay = 0.1f;
    static constexpr float kScrollSeconds = 0.3f;

    // Makes the eight rows, each with the layout for its stage, then scrolls the list to the
    // newest stage (ScrollToNewest).
    void Init();
    // Scrolls the list at once so that the row before the newest stage is at its top and the
    // newest shows below it (the top of the list when there is no row before it).
    void MovePos();
    // The same, animated: from the top of the list to MovePos's place, in kScrollDelay +
    // kScrollSeconds. The habitat that can be built next is then in view, however far down.
    void ScrollToNewest();

private:
    // The list's vertical position MovePos gives, or nothing when the list has nothing to scroll.
    std::optional<float> NewestRowPosition() const;
};
