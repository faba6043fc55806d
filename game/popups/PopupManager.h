#pragma once
// Opens popups by kind, keeps the stack of open popups (the last one is the current popup),
// shows and hides the back blocker (a full-screen layer behind the popups that swallows presses
// meant for the park) and closes the top popup. A scene singleton; everything runs on the main
// thread.
//
//   if (auto* shop = dynamic_cast<PopupShop*>(Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupShop)))
//       shop->Init();
//
// Scene set-up: ModelPopupList is the registry template (it carries a PopupList); opened popups
// are placed under ParentPopupGroup, the popup layer, whose first child is normally the back
// blocker ObjBackBlocking. The blocker's press calls OnPressBlocker and the back key calls
// OnPressEscape (both bound by name in the scene). While no popup is open the scene's fog is on;
// opening one turns it off. IsActive is what the camera reads to stay still under a popup.
#include <any>
#include <string_view>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "popups/Popup.h"
#include "popups/PopupList.h"
#include "popups/PopupType.h"

namespace engine {
class Camera;
class CanvasScaler;
class EventTrigger;
}  // namespace engine

namespace Qo {

class PopupManager : public MonoSingleton<PopupManager> {
public:
    bool IsActive = false;                           // a popup is open
    engine::Ref<engine::GameObject> ModelPopupList;  // the registry template
    engine::Ref<PopupList> m_PopupList;              // the registry in use (a copy of the template)
    PopupType CurrentPopupType = PopupType::PopupNone;
    engine::Ref<Popup> CurrentPopup;
    engine::Ref<engine::Camera> PopupCamera;         // draws the popup layer; nothing reads it
    engine::Ref<engine::GameObject> ObjBackBlocking; // a sibling of the popups under the popup layer
    engine::Ref<engine::EventTrigger> EventTriggerBackBlocking;  // the blocker's press receiver; nothing reads it
    engine::Ref<engine::Transform> ParentPopupGroup; // the popup layer
    float blurFadeInTime = 1.5f;                     // carries no behaviour
    float blurFadeOutTime = 1.5f;                    // carries no behaviour
    std::vector<engine::Ref<Popup>> listOpenedPopupObject;  // first opened first, the current popup last
    engine::Ref<engine::CanvasScaler> popupCanvasScaler;    // toggled so that it re-applies its scaling

private:
    glm::vec2 fittedLayerSize{0.0f};  // the popup layer's size the open popups were last fitted to

public:

    // Copies the registry template under this object and takes its registry, then registers
    // as the class-wide instance.
    void Awake() override;
    // Hides the back blocker.
    void Start() override;
    // Refits the open popups when the popup layer's size has changed (a resized window).
    void Update() override;

    // Opens a popup of `type` on top of the open ones and returns it, or returns the current
    // popup unchanged when it is already of `type`. nullptr when the kind has no template or
    // its template carries no Popup. The result callbacks go to the popup's Open; hold flags
    // keep the popup open on OK/negative; enableOverlapPopup puts the blocker between this popup
    // and the earlier ones; disableBackKey keeps the back key from closing it; enableBlocking
    // shows the blocker (otherwise it stays as it is). isReserve has no effect.
    Popup* Open(PopupType type, bool enableBackCloseButton = true, Popup::Action actionCloseEvent = {},
                Popup::Action actionEvent = {}, Popup::Action actionNegativeEvent = {}, bool holdEventOK = false,
                bool holdEventNegative = false, bool isReserve = false, bool enableOverlapPopup = false,
                bool disableBackKey = false, bool enableBlocking = true);
    // Opens with input data and a result callback: the blocker always sits directly below the
    // new popup and is shown as the popup's enableBackBlocking says; then the popup's
    // OnShow(popupData, onCloseCallback) runs. Returns the current popup whenever it is of
    // `type`, even when there is none.
    Popup* Show(PopupType type, const std::any& popupData = {}, Popup::PopupClosed onCloseCallback = {});
    // By name: accepted and ignored.
    void Show(std::string_view id);
    void Show(std::string_view id, const std::any& popupData, Popup::PopupClosed onCloseCallback = {});

    // Closes the current popup (destroyed, or switched off when DontDestroy) and makes the one
    // below it current; with none left the manager is idle again: blocker hidden, fog on.
    void Close();
    // Closes every open popup, top first; with UseCloseEvent each closed popup's eventClose runs.
    void CloseAllPopup(bool UseCloseEvent = false);
    bool IsOpendPopupObject(PopupType type) const;  // some open popup was opened as `type`
    bool IsOpenPopupNow() const;                    // the list of open popups is not empty
    // Asked through the class-wide accessor, which makes a manager when the scene has none.
    static bool Exists();

    // The blocker's press: closes the current popup through its own OnEventClose, unless its
    // UseClosingByBlocker is clear.
    void OnPressBlocker();
    // The back key: Close() unless the current popup's DisableBackKey is set. The popup's own
    // OnEventClose and its eventClose do not run.
    void OnPressEscape();
    void EnableBackCloseEvent();   // no effect
    void DisableBackCloseEvent();  // no effect
    void OnOffBackBlocker(bool isOn);
    engine::Transform* GetBackBlockingTransform() const;

private:
    // Makes the copy of `model` that becomes a popup: under the popup layer, active, with the
    // scaler refreshed. nullptr when the copy carries no Popup (the copy stays).
    Popup* MakePopupCopy(const engine::GameObject& model);
    // Puts the popup last under the popup layer with its local values kept, at (0, 0, 0).
    void PlaceOnTop(Popup& popup);
    // Moves the back blocker directly below `popup` in the child order.
    void PutBlockerBelow(const Popup& popup);
    void RefreshCanvasScaler();
    // Scales `popup` down uniformly (never up) so that its rect lies within the popup layer,
    // with a small margin; a popup that already fits keeps scale 1. Works on the root's scale,
    // which the opening punch swings around once it starts.
    void FitToLayer(Popup& popup);
    void FitOpenPopups();
    // Nothing open: blocker hidden, fog on, no current popup.
    void ReturnToIdle();
};

}  // namespace Qo
