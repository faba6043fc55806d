#pragma once
// Pointer events and the interfaces that receive them. A behaviour implements the interfaces
// it wants next to Behaviour:
//
//   class BtnScale : public engine::Behaviour, public engine::IPointerDownHandler,
//                    public engine::IPointerClickHandler { ... };
//
// The event system sends an event to the nearest object, from the widget under the pointer up
// through its parents, that has an enabled component implementing the interface, and to every
// such component of that object. Exit goes to every object the pointer leaves.
//
// One tap on a widget, in order: Enter (when the press begins), Down; at the release Up, Click
// (when released over the object that took the press), EndDrag (when a drag began), then Exit
// for a touch (a finger that lifts leaves everything). A mouse exits when it moves off.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace engine {

struct RaycastResult {
    Ref<GameObject> gameObject;  // the widget's object
    Ref<Component> graphic;      // the widget (an engine::Graphic)
    glm::vec2 screenPosition{0.0f};
    int sortOrder = 0;           // of the widget's canvas
    int depth = 0;               // draw position within the frame; higher is on top
    bool isValid() const { return gameObject.Get() != nullptr; }
};

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;          // -1 the mouse, else the finger id
    InputButton button = InputButton::Left;
    glm::vec2 position{0.0f};    // screen pixels
    glm::vec2 delta{0.0f};       // since the last frame
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;           // a handler may mark the event as dealt with
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;    // the object under the pointer
    Ref<GameObject> pointerPress;    // the object that took the press
    Ref<GameObject> rawPointerPress; // the widget that was pressed
    Ref<GameObject> pointerDrag;     // the object that takes the drag
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta != glm::vec2(0.0f); }
    void Use() { used = true; }
};

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine
