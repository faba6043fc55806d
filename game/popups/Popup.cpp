/*
 * Runs a popup's opening tween, keeps its callbacks and turns its buttons into a close followed by
 * a callback. Open stores the kind, the three actions and the hold flags, while OnShow stores the
 * result callback. The handlers copy their callback to a local, ask PopupManager to close the
 * current popup and then call the copy, so the callback runs after the close and needs no member
 * of this object.
 */
#include "popups/Popup.h"

#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Methods.h"
#include "popups/PopupManager.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::Popup, "Popup", Qo_Popup, engine::Behaviour) {
    using P = Qo::Popup;
    t.Field("DoBackBlur", &P::DoBackBlur);
    t.Field("UseClosingByBlocker", &P::UseClosingByBlocker);
    t.Field("DontDestroy", &P::DontDestroy);
    t.Field("enableBackBlockingClose", &P::enableBackBlockingClose);
    t.Field("enableBackBlocking", &P::enableBackBlocking);
    t.Field("EnableOverlapPopup", &P::EnableOverlapPopup);
    t.Field("m_PopupType", &P::m_PopupType);
    t.Field("ShowOpenCloseTweenEffect", &P::ShowOpenCloseTweenEffect);
    t.Field("DisableBackKey", &P::DisableBackKey);
    engine::Methods::Register<P>("OnEventOK", &P::OnEventOK);
    engine::Methods::Register<P>("OnEventNegative", &P::OnEventNegative);
    engine::Methods::Register<P>("OnEventClose", &P::OnEventClose);
}

namespace Qo {

Popup::Popup() : PopupOpenDateTime(engine::Clock::Now()) {}

void Popup::OnShow(const std::any& inData, PopupClosed callback) {
    // Initialize runs before the callback is stored and OnShowing after it, so an OnShowing
    // override can already rely on onCloseCallback.
    Initialize();
    onCloseCallback = std::move(callback);
    OnShowing(inData);
}

void Popup::Start() {}

void Popup::Initialize() {}

void Popup::OnEnable() {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) return;
    // Zero at once, so the popup does not flash at full opacity before the fade begins; OnStart
    // sets it again when the tween starts.
    group->alpha = 0;
    engine::DOPunchScale(transform(), glm::vec3(0.1f), 0.4f, 1, 1.0f);
    engine::Ref<engine::CanvasGroup> ref(group);
    engine::DOFade(group, 1.0f, 0.7f).OnStart([ref] {
        if (ref) ref->alpha = 0;
    });
}

void Popup::Open(PopupType popupType, Action actionEvent, Action actionNegativeEvent, Action actionCloseEvent,
                 bool holdOK, bool holdNegative) {
    m_PopupType = popupType;
    // Each call replaces all three actions and both flags, so an argument left out clears what an
    // earlier call stored.
    eventOK = std::move(actionEvent);
    eventNegative = std::move(actionNegativeEvent);
    eventClose = std::move(actionCloseEvent);
    holdEventOK = holdOK;
    holdEventNegative = holdNegative;
}

void Popup::SoundPlayShow() {}

void Popup::SoundPlayHide() {}

void Popup::OnEventOK() {
    Action ok = eventOK;  // closing may destroy this popup
    // With holdEventOK set the popup stays open and eventOK is not cleared, so another press runs
    // it again.
    if (!holdEventOK) PopupManager::Instance()->Close();
    if (ok) ok();
}

void Popup::OnEventNegative() {
    Action negative = eventNegative;
    if (!holdEventNegative) PopupManager::Instance()->Close();
    if (negative) negative();
}

void Popup::OnEventClose() {
    // The manager removes the popup right below, so the fade shows only on a popup that is
    // kept (DontDestroy); on a destroyed one it ends with its target.
    if (engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>()) {
        engine::Ref<engine::CanvasGroup> ref(group);
        engine::Ref<engine::GameObject> object(gameObject());
        engine::DOFade(group, 0.0f, 0.2f)
            .OnStart([ref] {
                if (ref) ref->alpha = 1;
            })
            .OnComplete([object] {
                if (object) object->SetActive(false);
            });
    }
    Action close = eventClose;  // closing destroys this popup
    PopupManager::Instance()->Close();
    if (close) close();
}

void Popup::CloseWithAction(const std::string& action) {
    PopupClosed callback = onCloseCallback;  // closing may destroy this popup, and `action` with it
    std::any result = std::string(action);
    // eventClose runs inside this call, so it comes before the result callback.
    OnEventClose();
    if (callback) callback(false, {std::move(result)});
}

// Goes straight to the manager: this method starts no fade and does not run eventClose itself.
void Popup::OnBackKey() { PopupManager::Instance()->Close(); }

void Popup::OnShowing(const std::any&) {}

void Popup::OnHiding(bool) {}

}  // namespace Qo
