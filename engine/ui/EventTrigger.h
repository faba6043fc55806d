#pragma once
// Pointer events bound in set-up data (or by code) without a behaviour of one's own: each entry
// names an event and what to call. Like any handler it takes every pointer event of its object,
// so the object also becomes the drag target for widgets below it.
//
//   {"type": "EventTrigger", "triggers": [
//       {"eventID": 2, "callback": [{"target": "@Popups", "method": "OnPressBlocker"}]}]}
//
// eventID: PointerEnter 0, PointerExit 1, PointerDown 2, PointerUp 3, PointerClick 4, Drag 5,
// Scroll 7, BeginDrag 13, EndDrag 14.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    enum class EventTriggerType {
        PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4,
        Drag = 5, Scroll = 7, BeginDrag = 13, EndDrag = 14,
    };
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent callback;
        static void Describe(TypeBuilder<Entry>& t);
    };

    std::vector<Entry> triggers;

    // The entry's event for `type` (made when missing), for code listeners.
    UiEvent& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData&) override { Run(EventTriggerType::PointerEnter); }
    void OnPointerExit(PointerEventData&) override { Run(EventTriggerType::PointerExit); }
    void OnPointerDown(PointerEventData&) override { Run(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) override { Run(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) override { Run(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) override { Run(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) override { Run(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) override { Run(EventTriggerType::EndDrag); }
    void OnScroll(PointerEventData&) override { Run(EventTriggerType::Scroll); }

private:
    void Run(EventTriggerType type);
};

}  // namespace engine
