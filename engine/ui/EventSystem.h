#pragma once
// Turns the frame's input into pointer events on widgets. It runs in the Input phase, right
// after the Input service has applied the frame's raw events: touches when any finger is down
// (or lifted this frame), else the mouse (left button, hover, wheel). See EventHandlers.h for
// the events and their order.
//
//   if (Input::GetMouseButtonDown(0) && !EventSystem::current()->IsPointerOverGameObject()) ...
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class EventSystem final : public EngineService {
public:
    EventSystem();
    void Step(TickPhase phase) override;  // Input: pointer events

    // The current engine's event system (made on first use; never null while an engine lives).
    static EventSystem* current();

    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;

    // Whether a widget that takes hits lies under the mouse pointer or under any finger now.
    bool IsPointerOverGameObject();
    // The same for one pointer: -1 the mouse, else a finger id (false for a finger not down).
    bool IsPointerOverGameObject(int pointerId);
    // Every widget that takes hits under `screenPoint`, top first, from a fresh layout.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);

    // One round of pointer events (the Input phase runs it).
    void Process();

private:
    void ProcessTouches();
    void ProcessMouse();
    GameObject* Hit(PointerEventData& data);
    void ProcessPress(PointerEventData& data, GameObject* over, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data, GameObject* over);
    void ProcessDrag(PointerEventData& data);
    void EnterAndExit(PointerEventData& data, GameObject* newEnter);

    std::map<int, PointerEventData> pointers_;
    bool processing_ = false;
};

}  // namespace engine
