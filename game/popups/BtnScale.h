#pragma once
// Press feedback of a button: a "Click" on every press, the button (or `_scaleObj`) shrinks
// while held and bounces back on release. Sits next to the engine Button on the same object;
// the scaled node's rest scale is taken once, when the object is created.
//
//   {"type": "Button", ...}, {"type": "BtnScale", "_scaleObj": "@Canvas/Main/Bottom/Shop"}
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

class BtnScale : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerExitHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // Finds the button, the node to scale and its rest scale; without a button there is
    // nothing to scale.
    void Awake() override;

    // Plays "Click" (interactable or not), then shrinks by 0.1 on each axis over 0.15 s.
    void OnPointerDown(engine::PointerEventData& p) override;
    // The bounce, unless the button is not interactable. Up and end of drag run it too, and
    // exit while the button is held, so one tap restarts it twice or three times in the same
    // frame; a mouse pointer that enters and leaves without a press does not.
    void OnPointerClick(engine::PointerEventData& p) override;
    void OnPointerUp(engine::PointerEventData& p) override;
    void OnPointerExit(engine::PointerEventData& p) override;
    void OnEndDrag(engine::PointerEventData& p) override;
    void OnDrag(engine::PointerEventData& p) override;
    // Stops what the node was doing, then 0.1 s each: rest + 0.15, rest - 0.1, rest.
    void ActScale();

private:
    engine::Ref<engine::Button> _btn;
    engine::Ref<engine::Transform> _tsBtn;
    glm::vec3 _vecScale{1.0f};

public:
    engine::Ref<engine::Transform> _scaleObj;  // scaled instead of the button's own node
    bool _aniScale = true;                      // the shrink and bounce play
    bool _soundOff = false;                     // nothing reads it

private:
    bool _touchDown = false;  // held between press and release: only a held pointer's exit bounces
};
