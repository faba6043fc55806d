/*
 * Leads a new player through a fixed row of steps by polling the game's state. Each Update moves
 * step_ past the steps already done, then asks Target for a screen point and a text, and shows the
 * hand and line there or hides them. ZuData, ZuBuild, ZuSpawn and the current popup are read
 * afresh each time, so a step counts however it came to be done. step_ begins as Finished, which
 * keeps Update idle until Start has settled it. Placing the line means collecting the screen's
 * buttons, so it is skipped while text and target stay put.
 */
#include "mainscreen/ZuGuide.h"

#include <algorithm>
#include <vector>

#include "data/GroundInfo.h"
#include "data/SpecManager.h"
#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "mainscreen/ScreenSpots.h"
#include "mainscreen/ZuCelebration.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupBuild.h"
#include "popups/PopupManager.h"
#include "text/Messages.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/CellHabitat.h"
#include "world/ZuBuild.h"
#include "world/ZuSpawn.h"

IDLEPARK_REGISTER_COMPONENT(ZuGuide, engine::Behaviour) {
    t.Field("_pointer", &ZuGuide::_pointer);
    t.Field("_hand", &ZuGuide::_hand);
    t.Field("_ring", &ZuGuide::_ring);
    t.Field("_line", &ZuGuide::_line);
    t.Field("_txtLine", &ZuGuide::_txtLine);
    t.Field("_btnBuild", &ZuGuide::_btnBuild);
    t.Field("_btnUpgrade", &ZuGuide::_btnUpgrade);
    t.Field("_ground", &ZuGuide::_ground);
    t.Field("_celebration", &ZuGuide::_celebration);
    t.Field("_lineGap", &ZuGuide::_lineGap);
}

namespace {

constexpr float kBobPixels = 14;
constexpr float kBobSeconds = 0.45f;
constexpr float kRingSeconds = 0.9f;
constexpr float kTopRoom = 150;  // a target closer than this to the top has the hand below it
constexpr float kReplaceDistance = 24;  // pixels a target moves before the line is placed again

glm::vec2 Centre(const engine::RectTransform& r) { return r.ScreenRect().center(); }

bool AnyAnimalLevelRaised() {
    // Level 1 is taken as the starting level, so a level of 2 or more counts as raised.
    for (const StageInfoData& s : ZuData::Instance()->stageList)
        if (s.clevel > 1) return true;
    return false;
}

Qo::Popup* OpenPopup() {
    if (!Qo::PopupManager::Exists()) return nullptr;
    return Qo::PopupManager::Instance()->CurrentPopup.Get();
}

// The heart icon an animal offers now, or nullptr.
engine::RectTransform* HeartIcon() {
    for (const engine::Ref<Actor>& a : ZuSpawn::Instance()->_chaList) {
        const ActorIcon* icon = a ? a->_actorIcon.Get() : nullptr;
        // Passes over animals whose icon has been clicked already and icons that offer something
        // other than hearts.
        if (!icon || a->_isClickIcon || icon->eIconType != eIconEvenyType::Click || icon->eCurrencyType != eIconCurrency::Heart)
            continue;
        if (engine::GameObject* button = icon->_btnIcon.Get(); button && button->activeInHierarchy())
            return dynamic_cast<engine::RectTransform*>(button->transform());
    }
    return nullptr;
}

// The first row's ground upgrade in an open build popup, or nullptr.
engine::RectTransform* FirstPartButton(Qo::Popup* popup) {
    auto* build = dynamic_cast<PopupBuild*>(popup);
    if (!build || build->_allCell.empty() || !build->_allCell[0]) return nullptr;
    const CellHabitat& row = *build->_allCell[0];
    // A row has two layouts, and the button sits under a different path in each. The habitat
    // layout is used while it is active, otherwise the one for the next habitat, so the path below
    // must match the layout chosen.
    const engine::Ref<engine::GameObject>& layout = row._cellHabit && row._cellHabit->activeSelf() ? row._cellHabit : row._cellNext;
    if (!layout) return nullptr;
    engine::Transform* button = layout->transform()->Find(layout == row._cellHabit ? "Ground/GroundUpgrade" : "Build");
    return button ? dynamic_cast<engine::RectTransform*>(button) : nullptr;
}

}  // namespace

bool ZuGuide::AlreadyBuilt() {
    ZuData* data = ZuData::Instance();
    const StageInfoData* first = data->GetStageData(0);
    // _isBuild covers the time while a part is rising, before the level itself may show it.
    return data->_lastStage > 0 || (first && first->glevel > 1) || ZuBuild::Instance()->_isBuild;
}

int ZuGuide::FirstPartPrice() {
    const StageInfoData* first = ZuData::Instance()->GetStageData(0);
    auto g = SpecManager::GetGroundSpec(1);
    // With no data the price is 0, so any balance that is not negative pays it and the ground step
    // counts as done.
    if (!first || !g) return 0;
    return CellHabitat::GroundLevelPrice(g->GUpgrade, first->glevel);
}

void ZuGuide::Awake() {
    engine::CanvasGroup* group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    // The hand lies right over the button it points at; if the group blocked raycasts, it would
    // catch the press meant for that button.
    group->blocksRaycasts = false;
    group->interactable = false;
}

void ZuGuide::Start() {
    // A start after the first build (in this game or before the guide was there) shows none.
    const int stored = std::clamp(engine::Prefs::GetInt(kKey, TapGround), int(TapGround), int(Finished));
    step_ = AlreadyBuilt() ? Finished : stored;
    Hide();
    // Leaves before the endless tweens below are started, as nothing would be seen of them.
    if (step_ == Finished) return;
    if (_hand)
        engine::DOLocalMoveY(_hand.Get(), _hand->localPosition.y + kBobPixels, kBobSeconds)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetUnscaledTime();
    if (_ring)
        engine::DOScale(_ring.Get(), 1.25f, kRingSeconds).SetEase(engine::Ease::OutQuad).SetLoops(-1, engine::LoopType::Restart).SetUnscaledTime();
}

bool ZuGuide::Done(int s) const {
    switch (s) {
        case TapGround: return AlreadyBuilt() || ZuData::Instance()->_gold >= FirstPartPrice();
        case OpenBuild: {
            Qo::Popup* popup = OpenPopup();
            return AlreadyBuilt() || (popup && dynamic_cast<PopupBuild*>(popup));
        }
        case RaisePart: return AlreadyBuilt();
        // Hearts may have been spent before this is asked, so a raised animal level also proves
        // that some were collected.
        case TapHeart: return ZuData::Instance()->_heart > 0 || AnyAnimalLevelRaised();
        case UpgradeAnimals: return AnyAnimalLevelRaised();
        // Numbers outside the steps count as done.
        default: return true;
    }
}

void ZuGuide::Advance() {
    // Several steps can pass in one call: at step 0, with enough gold and the build popup open,
    // steps 0 and 1 are both done and it stops at 2. Steps are never taken back, even if the gold
    // is spent later. The store is written only when the number has changed.
    const int was = step_;
    while (step_ < Finished && Done(step_)) ++step_;
    if (step_ != was) engine::Prefs::SetInt(kKey, step_);
}

bool ZuGuide::Target(glm::vec2& at, std::string& line) const {
    ZuUi* ui = ZuUi::Instance();
    // Nothing is pointed at behind the title or while something is being built.
    if ((ui->_Title && ui->_Title->activeInHierarchy()) || ZuBuild::Instance()->_isBuild) return false;
    if (_celebration && !_celebration->shown().empty()) return false;
    Qo::Popup* popup = OpenPopup();
    // Build is no use while the gold does not pay the first part (it went on an egg, say): the
    // hand goes back to the ground until it does.
    const bool shortOfGold = ZuData::Instance()->_gold < FirstPartPrice();
    // Only the step shown goes back, in a local; step_ and the saved progress stay. With a popup
    // open the real step is kept, so the hand does not leave the part's button there.
    const int step = (step_ == OpenBuild || step_ == RaisePart) && shortOfGold && !popup ? TapGround : step_;
    switch (step) {
        case TapGround: {
            if (popup || !_ground || !ui->_cam) return false;
            const glm::vec3 p = ui->_cam->WorldToScreenPoint(_ground->position());
            // A point behind the camera still projects to some x and y, which would put the hand
            // in a wrong place.
            if (p.z <= 0) return false;
            at = {p.x, p.y};
            line = Messages::Text(Message::GuideTapGround);
            return true;
        }
        case OpenBuild:
        case RaisePart: {
            // Inside the popup the hand goes to the part's button. If the popup was closed without
            // raising anything, the code below points at Build again, though the step stays
            // RaisePart. A popup of another kind yields no button and so shows nothing.
            if (step_ == RaisePart && popup) {
                engine::RectTransform* button = FirstPartButton(popup);
                if (!button) return false;
                at = Centre(*button);
                line = Messages::Text(Message::GuideRaisePart);
                return true;
            }
            if (popup || !_btnBuild) return false;
            at = Centre(*_btnBuild);
            line = Messages::Text(Message::GuideOpenBuild);
            return true;
        }
        case TapHeart: {
            engine::RectTransform* icon = popup ? nullptr : HeartIcon();
            if (!icon) return false;
            at = Centre(*icon);
            line = Messages::Text(Message::GuideTapHeart);
            return true;
        }
        case UpgradeAnimals: {
            if (popup || !_btnUpgrade) return false;
            const int s = ZuUi::PanelStage();
            const StageInfoData* stage = ZuData::Instance()->GetStageData(s);
            auto g = SpecManager::GetGroundSpec(s + 1);
            // The same price the panel's stage would ask is compared with the hearts; until they
            // reach it the guide stays hidden but keeps its step.
            if (!stage || !g || ZuData::Instance()->_heart < ZuUi::UpgradePrice(stage->clevel, g->CUpgrade)) return false;
            at = Centre(*_btnUpgrade);
            line = Messages::Text(Message::GuideUpgradeAnimals);
            return true;
        }
        default: return false;
    }
}

void ZuGuide::Update() {
    if (step_ >= Finished) return;
    // Goes before Target, so a step finished since the last frame is not pointed at once more.
    Advance();
    glm::vec2 at{0.0f};
    std::string line;
    if (step_ < Finished && Target(at, line)) Show(at, line);
    else Hide();
    if (step_ >= Finished) Hide();
}

void ZuGuide::Show(glm::vec2 at, const std::string& line) {
    showing_ = true;
    const float h = float(engine::Screen::height());
    // Screen y grows upwards: on a screen 1920 high, a target above 1770 has the hand below it.
    const bool below = at.y > h - kTopRoom;  // no room above: the hand hangs below, pointing up
    if (_pointer) {
        _pointer->gameObject()->SetActive(true);
        _pointer->SetPosition({at.x, at.y, 0.0f});
        _pointer->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, below ? 180.0f : 0.0f));
    }
    // The line is placed again when it changes or its target has moved on.
    const bool moved = glm::distance(at, placedAt_) > kReplaceDistance;
    // line_ outlives Hide, so the same text can come back with its pill inactive; the activeSelf
    // test below then makes sure it is shown and placed again.
    if (line != line_) {
        line_ = line;
        if (_txtLine) _txtLine->text = line;
    } else if (!moved && _line && _line->gameObject()->activeSelf()) {
        return;
    }
    // Set only when the line is placed, so slow drift adds up: moving 3 pixels a frame, the target
    // is 27 away at the ninth frame and the line follows.
    placedAt_ = at;
    if (!_line) return;
    _line->gameObject()->SetActive(true);
    // Beside the hand, where it hides no button, nor the hand and its target.
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    std::vector<engine::Rect> avoid = canvas ? ScreenSpots::Buttons(*canvas->gameObject()) : std::vector<engine::Rect>{};
    // Sizes and gaps are in the canvas's units; the scale turns them into the screen pixels used
    // by the rectangles.
    const float scale = _line->lossyScale().x;
    const glm::vec2 hand = _hand ? _hand->sizeDelta * scale : glm::vec2(0.0f);
    const float reach = hand.y + kBobPixels * scale;
    // Covers the target and the hand over its whole bob. With a hand of 100 by 120 at scale 1,
    // reach is 134; for a target at (500, 800) the box spans x 400 to 600 and y 750 to 934, or y
    // 666 to 850 when the hand hangs below.
    avoid.push_back({at.x - hand.x, below ? at.y - reach : at.y - hand.x * 0.5f, hand.x * 2, reach + hand.x * 0.5f});
    const glm::vec2 size = _line->sizeDelta * scale;
    // Half the pill's height plus 4 pixels, which as the limit for its middle keeps the pill off
    // the screen's top and bottom edges.
    const float half = size.y * 0.5f + 4;
    const float x = float(engine::Screen::width()) * 0.5f;
    // With a gap of 150 at scale 1, a target at 800 asks for 950, and one at 1800 with the hand
    // below asks for 1650. The clamp holds this start within the range that ClearHeight searches.
    const float wished = std::clamp(below ? at.y - _lineGap * scale : at.y + _lineGap * scale, half, h - half);
    _line->SetPosition({x, ScreenSpots::ClearHeight(x, size, wished, half, h - half, avoid), 0.0f});
}

void ZuGuide::Hide() {
    showing_ = false;
    // The objects are switched off only if still active, as this runs every frame while there is
    // nothing to point at.
    if (_pointer && _pointer->gameObject()->activeSelf()) _pointer->gameObject()->SetActive(false);
    if (_line && _line->gameObject()->activeSelf()) _line->gameObject()->SetActive(false);
}
