/*
 * Fills the build list with one row per stage and scrolls it to the newest stage. Init replaces
 * the rows of an earlier fill, picks one of three layouts for each row from the stage progress in
 * ZuData, and ends with ScrollToNewest. NewestRowPosition does the arithmetic for both the instant
 * move and the animated one, and it relies on `_allCell` being in stage order.
 */
#include "popups/PopupBuild.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ScrollRect.h"
#include "popups/PopupRows.h"
#include "world/Builder.h"
#include "world/CellHabitat.h"
#include "world/ZuBuild.h"

IDLEPARK_REGISTER_COMPONENT(PopupBuild, Qo::Popup) {
    t.Field("_objCell", &PopupBuild::_objCell);
    t.Field("_trCellParent", &PopupBuild::_trCellParent);
    t.Field("_scrollRect", &PopupBuild::_scrollRect);
}

namespace {

constexpr int kStageCount = 8;

void SetRowHeight(engine::GameObject& row, float height) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(row.transform())) rect->sizeDelta.y = height;
}

}  // namespace

void PopupBuild::Init() {
    if (!_objCell || !_trCellParent) {
        engine::Debug::LogError("PopupBuild: the row template or the rows' parent is not set");
        return;
    }
    // Filled again: the rows of the last fill go first.
    for (const engine::Ref<CellHabitat>& cell : _allCell)
        if (cell) engine::DestroyImmediate(cell->gameObject());
    _allCell.clear();

    ZuData* data = ZuData::Instance();
    ZuBuild* build = ZuBuild::Instance();
    for (int s = 0; s < kStageCount; ++s) {
        CellHabitat* cell = PlaceRow<CellHabitat>(*_objCell, _trCellParent.Get(), "Stage" + std::to_string(s + 1),
                                                  "PopupBuild: the row template has no CellHabitat");
        // Stops the fill at the first row that cannot be made; the list is then not scrolled.
        if (!cell) return;
        engine::GameObject* row = cell->gameObject();
        // The row's callback holds this Ref and tests it on use, so a stage without a builder
        // makes the press do nothing.
        engine::Ref<Builder> builder(build->GetBuilder(s));
        cell->Init(s, [builder] {
            if (builder) builder->SetUpgrade();
        });
        row->SetActive(true);
        // All three layouts go off first, whatever the template had switched on, so that at most
        // the chosen one shows.
        for (const auto* layout : {&cell->_cellHabit, &cell->_cellNext, &cell->_cellLock})
            if (*layout) (*layout)->SetActive(false);

        engine::Ref<engine::GameObject> shown;
        if (s > data->_lastStage) {
            shown = cell->_cellLock;
            SetRowHeight(*row, kShortRowHeight);
        } else {
            // A non-zero glevel on the newest stage means it is built, and each unlocked row shows
            // its habitat. Otherwise the newest row alone becomes the short "next" row. With
            // `_lastStage` and the clamped stage both 3 and glevel 0, rows 0 to 2 are habitats, 3
            // is next and 4 to 7 are locked.
            const int last = ZuBuild::ClampLastStage();
            const StageInfoData* newest = data->GetStageData(last);
            if (newest && newest->glevel != 0) {
                shown = cell->_cellHabit;
            } else if (s == last) {
                shown = cell->_cellNext;
                SetRowHeight(*row, kShortRowHeight);
            } else {
                shown = cell->_cellHabit;
            }
        }
        if (shown) shown->SetActive(true);
        _allCell.push_back(cell);
    }
    ScrollToNewest();
}

std::optional<float> PopupBuild::NewestRowPosition() const {
    if (!_scrollRect || !_scrollRect->content) return std::nullopt;
    // The row before the newest one comes to the top, so the newest shows below it.
    const int row = ZuBuild::ClampLastStage() - 1;
    // No row before the newest one: the top of the list.
    if (row < 0 || row >= int(_allCell.size()) || !_allCell[size_t(row)]) return 1.0f;
    // The rows may have just been made, so the layout is brought up to date before sizes and
    // positions are read.
    engine::Canvas::ForceUpdateCanvases();
    auto* view = dynamic_cast<engine::RectTransform*>(_scrollRect->viewport ? _scrollRect->viewport.Get()
                                                                            : _scrollRect->transform());
    const float range = _scrollRect->content->rect().height - (view ? view->rect().height : 0.0f);
    if (range <= 0) return std::nullopt;  // everything fits: nothing to scroll
    // The row's height below the content's top edge (negative), in the content's units.
    engine::RectTransform* content = _scrollRect->content.Get();
    const glm::vec3 local = content->InverseTransformPoint(_allCell[size_t(row)]->transform()->position());
    const float y = local.y - content->rect().max().y;
    // 1 is the top of the list and 0 the bottom. With content 1000 high and a view of 400 the
    // range is 600; a row 150 below the top gives -150 / 600 + 1 = 0.75. Rows too near the end are
    // clamped to 0.
    return std::clamp(y / range + 1.0f, 0.0f, 1.0f);
}

void PopupBuild::MovePos() {
    if (std::optional<float> at = NewestRowPosition()) _scrollRect->SetVerticalNormalizedPosition(*at);
}

void PopupBuild::ScrollToNewest() {
    const std::optional<float> at = NewestRowPosition();
    if (!at) return;
    engine::ScrollRect* list = _scrollRect.Get();
    // Ends a scroll still running from an earlier fill, which would otherwise go on moving the
    // list against the new one.
    engine::DOKill(list);
    list->SetVerticalNormalizedPosition(1.0f);
    if (*at >= 1.0f) return;
    engine::DOTo(
        list, [](const engine::ScrollRect& s) { return s.verticalNormalizedPosition(); },
        [](engine::ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); }, *at, kScrollSeconds)
        .SetDelay(kScrollDelay)
        .SetEase(engine::Ease::InOutQuad);
}
