#include "popups/Popup.h"

#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistry.h"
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
    Initialize();
    onCloseCallback = std::move(callback);
    OnShowing(inData);
}

void Popup::Start() {}

void Popup::Initialize() {}

void Popup::OnEnable() {
    // TODO(tween, ui): the opening animation.
}

void Popup::Open(PopupType popupType, Action actionEvent, Action actionNegativeEvent, Action actionCloseEvent,
                 bool holdOK, bool holdNegative) {
    m_PopupType = popupType;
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
    if (!holdEventOK) PopupManager::Instance()->Close();
    if (ok) ok();
}

void Popup::OnEventNegative() {
    Action negative = eventNegative;
    if (!holdEventNegative) PopupManager::Instance()->Close();
    if (negative) negative();
}

void Popup::OnEventClose() {
    // TODO(tween, ui): fade out.
    Action close = eventClose;
    PopupManager::Instance()->Close();
    if (close) close();
}

void Popup::CloseWithAction(const std::string& action) {
    PopupClosed callback = onCloseCallback;  // closing may destroy this popup, and `action` with it
    std::any result = std::string(action);
    OnEventClose();
    if (callback) callback(false, {std::move(result)});
}

void Popup::OnShowing(const std::any&) {}

void Popup::OnHiding(bool) {}

}  // namespace Qo
