/*
 * Open and Show follow the same path: look the template up in the registry copied by Awake, copy
 * it under the popup layer, place it, fit it, run the popup's own Open and append it to
 * `listOpenedPopupObject`. Close takes the last entry off again and makes the one below current,
 * or returns the manager to idle. CurrentPopup and CurrentPopupType follow the end of that list,
 * so they have to change together with it. Update refits the open popups when the layer's size
 * differs from the one FitToLayer last recorded.
 */
#include "popups/PopupManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Methods.h"
#include "engine/world/Camera.h"
#include "engine/world/RenderSettings.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::PopupManager, "PopupManager", Qo_PopupManager, engine::Behaviour) {
    using M = Qo::PopupManager;
    t.Field("ModelPopupList", &M::ModelPopupList);
    t.Field("PopupCamera", &M::PopupCamera);
    t.Field("ObjBackBlocking", &M::ObjBackBlocking);
    t.Field("EventTriggerBackBlocking", &M::EventTriggerBackBlocking);
    t.Field("ParentPopupGroup", &M::ParentPopupGroup);
    t.Field("blurFadeInTime", &M::blurFadeInTime);
    t.Field("blurFadeOutTime", &M::blurFadeOutTime);
    t.Field("popupCanvasScaler", &M::popupCanvasScaler);
    engine::Methods::Register<M>("OnPressBlocker", &M::OnPressBlocker);
    engine::Methods::Register<M>("OnPressEscape", &M::OnPressEscape);
}

namespace Qo {
namespace {

// The gap kept between a shrunk popup and the edge of the popup layer, in canvas units.
constexpr float kFitMargin = 16.0f;

// The drag threshold Show leaves the UI with, in pixels.
constexpr int kShowDragThreshold = 5;

void SetFog(bool on) { engine::RenderSettings::Current().fog = on; }

void SetDragThreshold(int pixels) {
    if (engine::EventSystem* events = engine::EventSystem::current()) events->pixelDragThreshold = pixels;
}

}  // namespace

void PopupManager::Awake() {
    if (!ModelPopupList) {
        engine::Debug::LogError("PopupManager: ModelPopupList is not set; no popup can be opened");
    } else if (engine::GameObject* copy = engine::Instantiate(*ModelPopupList, transform())) {
        m_PopupList = copy->GetComponent<PopupList>();
        if (!m_PopupList)
            engine::Debug::LogErrorFormat("PopupManager: the registry template {} carries no PopupList", ModelPopupList->name);
    }
    // Registration happens even when the registry could not be made. Open and Show test
    // `m_PopupList`, so they then log an error and return nullptr.
    MonoSingleton::Awake();
}

void PopupManager::Start() { OnOffBackBlocker(false); }

void PopupManager::Update() {
    auto* layer = dynamic_cast<engine::RectTransform*>(ParentPopupGroup.Get());
    // Only FitToLayer records the size. A resize with no popup open therefore stays unrecorded and
    // costs an empty loop per frame until the next popup is fitted as it opens.
    if (!layer || layer->size() == fittedLayerSize) return;
    FitOpenPopups();
}

void PopupManager::FitOpenPopups() {
    for (const auto& entry : listOpenedPopupObject)
        if (Popup* popup = entry.Get()) FitToLayer(*popup);
}

// Scaling happens around the popup's own position, so each edge gives its own limit and the
// smallest wins. Take a layer from -200 to 200 and a popup at 0 reaching from -250 to 250: without
// a margin the limit is 200 / 250 = 0.8. That is below 1, so the margin of 16 applies and the
// scale becomes 184 / 250 = 0.736, which puts the edges at -184 and 184.
void PopupManager::FitToLayer(Popup& popup) {
    auto* layer = dynamic_cast<engine::RectTransform*>(ParentPopupGroup.Get());
    auto* own = dynamic_cast<engine::RectTransform*>(popup.transform());
    if (!layer || !own) return;
    fittedLayerSize = layer->size();
    const engine::Rect area = layer->rect();
    const engine::Rect box = own->rect();
    const glm::vec2 at(own->localPosition);
    // The largest scale s <= 1 at which at + s * box stays within `area` shrunk by `margin`.
    auto largestScale = [&](float margin) {
        float s = 1.0f;
        const glm::vec2 lo(box.x, box.y), hi(box.x + box.width, box.y + box.height);
        const glm::vec2 areaLo(area.x + margin, area.y + margin);
        const glm::vec2 areaHi(area.x + area.width - margin, area.y + area.height - margin);
        for (int axis = 0; axis < 2; ++axis) {
            // A low edge at or above zero is skipped: shrinking only draws it towards the popup's
            // position, and the test also keeps the divisor from being zero. The high edge below
            // mirrors this.
            if (lo[axis] < 0.0f) s = std::min(s, (at[axis] - areaLo[axis]) / -lo[axis]);
            if (hi[axis] > 0.0f) s = std::min(s, (areaHi[axis] - at[axis]) / hi[axis]);
        }
        return s;
    };
    float scale = largestScale(0.0f);
    // The margin counts only for a popup that has to shrink anyway. One 390 wide in a layer 400
    // wide fits without it and keeps scale 1, although it would not fit with the margin.
    if (scale < 1.0f) scale = largestScale(kFitMargin);
    // The limit can be zero or negative, which would hide or mirror the popup. In a layer from -10
    // to 10 the margin moves the low bound to 6, and a popup at 0 gets a negative quotient.
    scale = std::max(scale, 0.05f);
    // Written as an absolute scale, not multiplied onto the present one, so repeated refits do not
    // add up.
    own->localScale = glm::vec3(scale, scale, own->localScale.z);
}

Popup* PopupManager::MakePopupCopy(const engine::GameObject& model) {
    engine::GameObject* copy = engine::Instantiate(model, ParentPopupGroup.Get());
    if (!copy) return nullptr;
    // The opening animation (the popup's enable hook) runs as the copy becomes active.
    if (!copy->activeSelf()) copy->SetActive(true);
    Popup* popup = copy->GetComponent<Popup>();
    RefreshCanvasScaler();
    return popup;
}

void PopupManager::PlaceOnTop(Popup& popup) {
    engine::Transform* t = popup.transform();
    t->SetParent(ParentPopupGroup.Get(), false);
    t->SetAsLastSibling();
    // FitToLayer reads this position, so a popup has to be placed before it is fitted.
    t->localPosition = glm::vec3(0.0f);
}

// Relies on PlaceOnTop having made the popup the last child. With the children blocker, A, B and B
// just opened, B's index 2 gives 1, and the order becomes A, blocker, B: the blocker now covers A
// but not B.
void PopupManager::PutBlockerBelow(const Popup& popup) {
    if (!ObjBackBlocking) return;
    // Taking the blocker out first shifts the popup down by one when the blocker was before it,
    // so index - 1 lands the blocker directly below the popup either way.
    ObjBackBlocking->transform()->SetSiblingIndex(popup.transform()->GetSiblingIndex() - 1);
}

void PopupManager::RefreshCanvasScaler() {
    if (!popupCanvasScaler) return;
    popupCanvasScaler->SetEnabled(false);
    popupCanvasScaler->SetEnabled(true);
}

Popup* PopupManager::Open(PopupType type, bool enableBackCloseButton, Popup::Action actionCloseEvent,
                          Popup::Action actionEvent, Popup::Action actionNegativeEvent, bool holdEventOK,
                          bool holdEventNegative, bool /*isReserve*/, bool enableOverlapPopup, bool disableBackKey,
                          bool enableBlocking) {
    // The callbacks and flags of this call are dropped when the popup is already current. The
    // second test matters when that popup was destroyed without Close: the type still matches, but
    // a new copy has to be made.
    if (type == CurrentPopupType && CurrentPopup) return CurrentPopup.Get();

    engine::GameObject* model = m_PopupList ? m_PopupList->GetPopup(type) : nullptr;
    SetFog(false);
    if (!model) {
        engine::Debug::LogError("Popup model is null : " + PopupTypeName(type));
        return nullptr;
    }
    Popup* popup = MakePopupCopy(*model);
    if (!popup) return nullptr;

    popup->EnableOverlapPopup = enableOverlapPopup;
    popup->DisableBackKey = disableBackKey;
    PlaceOnTop(*popup);
    FitToLayer(*popup);
    // The callbacks change order here: this method takes the close callback first, the popup takes
    // it last. All three have the same type, so the compiler would not notice a mix-up.
    popup->Open(type, std::move(actionEvent), std::move(actionNegativeEvent), std::move(actionCloseEvent), holdEventOK,
                holdEventNegative);
    IsActive = true;
    // Read back from the popup, not from the argument, so the value that holds after the popup's
    // own Open decides.
    if (popup->EnableOverlapPopup) PutBlockerBelow(*popup);

    listOpenedPopupObject.emplace_back(popup);
    popup->enableBackBlockingClose = enableBackCloseButton;
    CurrentPopup = popup;
    CurrentPopupType = popup->m_PopupType;

    popup->SoundPlayShow();
    if (enableBlocking) OnOffBackBlocker(true);
    return popup;
}

Popup* PopupManager::Show(PopupType type, const std::any& popupData, Popup::PopupClosed onCloseCallback) {
    if (type == CurrentPopupType) return CurrentPopup.Get();

    engine::GameObject* model = m_PopupList ? m_PopupList->GetPopup(type) : nullptr;
    if (!model) {
        engine::Debug::LogError("Model is not exist");
        return nullptr;
    }
    Popup* popup = MakePopupCopy(*model);
    if (!popup) {
        SetDragThreshold(kShowDragThreshold);
        return nullptr;
    }

    popup->EnableOverlapPopup = true;
    PlaceOnTop(*popup);
    FitToLayer(*popup);
    popup->Open(type);
    IsActive = true;
    PutBlockerBelow(*popup);

    listOpenedPopupObject.emplace_back(popup);
    popup->enableBackBlockingClose = true;
    CurrentPopup = popup;
    CurrentPopupType = popup->m_PopupType;

    popup->SoundPlayShow();
    OnOffBackBlocker(popup->enableBackBlocking);
    // Runs once the list and the current popup are set, so a popup that asks the manager from its
    // OnShow finds itself current.
    popup->OnShow(popupData, std::move(onCloseCallback));
    // Comes after OnShow, so a threshold set in there does not last.
    SetDragThreshold(kShowDragThreshold);
    return popup;
}

void PopupManager::Show(std::string_view) {}

void PopupManager::Show(std::string_view, const std::any&, Popup::PopupClosed) {}

void PopupManager::Close() {
    engine::Debug::Log("ClosePopup : " + PopupTypeName(CurrentPopupType));

    if (Popup* popup = CurrentPopup.Get()) {
        // An overlapping popup had pulled the blocker in front of the earlier ones; as first child
        // it lies behind every popup that remains.
        if (popup->EnableOverlapPopup && ObjBackBlocking) ObjBackBlocking->transform()->SetAsFirstSibling();
        popup->SoundPlayHide();
        if (popup->DontDestroy)
            popup->gameObject()->SetActive(false);
        else
            engine::DestroyImmediate(popup->gameObject());
    }
    // Done even when CurrentPopup is already gone, so that a popup destroyed elsewhere does not
    // keep its place in the list.
    if (!listOpenedPopupObject.empty()) listOpenedPopupObject.pop_back();

    if (!listOpenedPopupObject.empty()) {
        if (Popup* below = listOpenedPopupObject.back().Get()) {
            // The popup below may have been switched off meanwhile. The blocker keeps its shown or
            // hidden state on this path; only the return to idle hides it.
            below->gameObject()->SetActive(true);
            CurrentPopup = below;
            CurrentPopupType = below->m_PopupType;
            RefreshCanvasScaler();
            return;
        }
    }
    ReturnToIdle();
}

void PopupManager::ReturnToIdle() {
    IsActive = false;
    OnOffBackBlocker(false);
    SetFog(true);
    CurrentPopupType = PopupType::PopupNone;
    CurrentPopup = nullptr;
}

void PopupManager::CloseAllPopup(bool UseCloseEvent) {
    // Each Close shortens the list by one, in step with `i`, unless a callback closes more. With
    // four popups, if the callback of the top one closes another, two are left: `i` = 2 is skipped
    // and the loop goes on at 1.
    for (size_t i = listOpenedPopupObject.size(); i-- > 0;) {
        if (i >= listOpenedPopupObject.size()) continue;  // a close callback closed more than one
        try {
            // Read before Close(): closing destroys the popup.
            Popup* entry = listOpenedPopupObject[i].Get();
            Popup::Action closeEvent = entry ? entry->eventClose : Popup::Action{};
            Close();
            if (UseCloseEvent && closeEvent) closeEvent();
        } catch (const std::exception& e) {
            // One popup's failure is logged and the loop goes on, so the popups below it still get
            // closed.
            engine::Debug::LogErrorFormat("PopupManager: closing popup {} failed: {}", i, e.what());
        }
    }
    listOpenedPopupObject.clear();
    IsActive = false;
    OnOffBackBlocker(false);
    CurrentPopupType = PopupType::PopupNone;
    CurrentPopup = nullptr;
}

// Popups covered by later ones count too; entries whose popup no longer exists are passed over.
bool PopupManager::IsOpendPopupObject(PopupType type) const {
    for (const auto& popup : listOpenedPopupObject)
        if (popup && popup->m_PopupType == type) return true;
    return false;
}

bool PopupManager::IsOpenPopupNow() const { return !listOpenedPopupObject.empty(); }

bool PopupManager::Exists() { return Instance() != nullptr; }

void PopupManager::OnPressBlocker() {
    Popup* popup = CurrentPopup.Get();
    if (popup && popup->UseClosingByBlocker) popup->OnEventClose();
}

void PopupManager::OnPressEscape() {
    Popup* popup = CurrentPopup.Get();
    // OnBackKey is virtual and decides what the key does. PopupItemReward uses it to collect the
    // penguin, which a direct Close() here would bypass.
    if (popup && !popup->DisableBackKey) popup->OnBackKey();
}

void PopupManager::EnableBackCloseEvent() {}

void PopupManager::DisableBackCloseEvent() {}

void PopupManager::OnOffBackBlocker(bool isOn) {
    if (ObjBackBlocking) ObjBackBlocking->SetActive(isOn);
}

engine::Transform* PopupManager::GetBackBlockingTransform() const {
    return ObjBackBlocking ? ObjBackBlocking->transform() : nullptr;
}

}  // namespace Qo
