#pragma once
// The base of every popup: the opening animation, the three result callbacks (OK, negative,
// close) and the close behaviour. A popup template's root carries one Popup-derived behaviour
// and a CanvasGroup; the opening animation works on the group's opacity, and a popup without
// a CanvasGroup opens with no animation.
//
// OnEventOK, OnEventNegative and OnEventClose close the manager's current popup, which is this
// popup whenever it is on top. Closing destroys the popup object at once (unless DontDestroy),
// so these handlers read everything they still need before they ask the manager to close.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "popups/PopupType.h"

namespace Qo {

class Popup : public engine::Behaviour {
public:
    // The result callback given to Show: `cancelled`, then the popup's output values.
    using PopupClosed = std::function<void(bool cancelled, const std::vector<std::any>& outData)>;
    // A plain callback; may be empty.
    using Action = std::function<void()>;

    Popup();

    // Initialize(), keeps `onCloseCallback`, then OnShowing(inData).
    virtual void OnShow(const std::any& inData, PopupClosed onCloseCallback);
    void Start() override;
    virtual void Initialize();
    // The opening animation, each time the popup object becomes active: a punch of the scale
    // by 0.1 over 0.4 s, and the opacity faded from 0 to 1 over 0.7 s.
    void OnEnable() override;
    // Keeps the kind and the callbacks. The manager calls it while opening; note the order of
    // the callbacks differs from PopupManager::Open.
    virtual void Open(PopupType popupType, Action actionEvent = {}, Action actionNegativeEvent = {},
                      Action actionCloseEvent = {}, bool holdEventOK = false, bool holdEventNegative = false);
    virtual void SoundPlayShow();  // the manager calls it when the popup opens
    virtual void SoundPlayHide();  // ... and when it closes
    // Closes the current popup unless holdEventOK, then runs eventOK.
    virtual void OnEventOK();
    // Closes the current popup unless holdEventNegative, then runs eventNegative.
    virtual void OnEventNegative();
    // Fades the opacity out (0.2 s, then the object is switched off), closes the current
    // popup at once, then runs eventClose.
    virtual void OnEventClose();
    // OnEventClose(), then the result callback with cancelled false and { action }.
    virtual void CloseWithAction(const std::string& action);
    // The back key on this popup while it is on top (and DisableBackKey is clear): closes it.
    virtual void OnBackKey();
    virtual void OnShowing(const std::any& inData);
    virtual void OnHiding(bool cancelled);

protected:
    PopupClosed onCloseCallback;

public:
    bool DoBackBlur = true;               // carries no behaviour
    bool UseClosingByBlocker = true;      // a press on the back blocker closes this popup
    bool DontDestroy = false;             // closing switches the object off instead of destroying it
    bool enableBackBlockingClose = false; // set by the manager; carries no behaviour
    bool enableBackBlocking = true;       // whether Show turns the back blocker on
    bool EnableOverlapPopup = false;      // the back blocker sits directly below this popup while open
    Action eventClose;
    Action eventNegative;
    Action eventOK;

protected:
    bool holdEventNegative = false;  // OnEventNegative leaves the popup open
    bool holdEventOK = false;        // OnEventOK leaves the popup open

public:
    PopupType m_PopupType = PopupType::PopupNone;  // the kind this popup was opened as

private:
    glm::vec3 orgScale{1.0f};  // carries no behaviour

public:
    engine::DateTime PopupOpenDateTime;   // local time at which the object was made
    bool ShowOpenCloseTweenEffect = true; // carries no behaviour
    bool DisableBackKey = false;          // the back key does not close this popup
};

}  // namespace Qo
