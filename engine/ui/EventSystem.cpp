/*
 * Turns the frame's touches or mouse into pointer events on UI objects. In the Input phase Process
 * chooses touches over the mouse, lets UiSystem prepare, then takes each pointer through hit test,
 * press and release, hover and drag, in that order. One PointerEventData per pointer id stays in
 * pointers_ between frames, which is how a release finds its press and a drag its start. Handlers
 * may destroy or disable anything, so objects are held as Refs across calls and read again
 * afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// The handlers of type I on `go` that may receive events now.
template <class I>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    // The list holds Refs, not raw pointers, so Execute can keep walking it after a handler has
    // removed components.
    std::vector<Ref<Component>> out;
    if (!go) return out;
    for (const auto& c : go->components()) {
        if (!dynamic_cast<I*>(c.get())) continue;
        // A component that is not a Behaviour has no enabled state to test and is taken as it is.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        out.emplace_back(c.get());
    }
    return out;
}

// Sends the event to every handler of `go`; false when it has none.
template <class I>
bool Execute(GameObject* go, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
    std::vector<Ref<Component>> handlers = HandlersOn<I>(go);
    for (const Ref<Component>& r : handlers) {
        Component* c = r.Get();
        if (!c) continue;  // removed by an earlier handler
        // Asked a second time because an earlier handler may have disabled this one since the list
        // was made.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        (dynamic_cast<I*>(c)->*fn)(data);
    }
    // True even if the listed handlers were removed or disabled before their turn: it tells that
    // the object had handlers, not that one ran.
    return !handlers.empty();
}

// The first object from `go` up through its parents with a handler of type I.
template <class I>
GameObject* HandlerOf(GameObject* go) {
    // Sends nothing; it only tells who would take an event, as needed for clicks and drags.
    for (GameObject* t = go; t; t = t->parentObject())
        if (!HandlersOn<I>(t).empty()) return t;
    return nullptr;
}

// Sends the event to the first object from `go` upwards that handles it; returns that object.
template <class I>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
    GameObject* target = HandlerOf<I>(go);
    if (!target) return nullptr;
    // A handler may destroy its own object. The caller then gets nullptr, the same as when nobody
    // handled the event.
    Ref<GameObject> keep(target);
    Execute<I>(target, data, fn);
    return keep.Get();
}

// An empty or destroyed Ref equals nullptr, so two missing objects count as the same; the click
// test therefore checks the press separately.
bool Same(const Ref<GameObject>& a, const GameObject* b) { return a.Get() == b; }

}  // namespace

EventSystem::EventSystem() : EngineService(ServiceOrder::UiEvents) {}

void EventSystem::Step(TickPhase phase) {
    if (phase == TickPhase::Input) Process();
}

EventSystem* EventSystem::current() { return &Engine::Current().Get<EventSystem>(); }

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    UiSystem& ui = Engine::Current().Get<UiSystem>();
    // Hit has no such call, because Process has already run EventPass before it casts.
    ui.Refresh();
    return ui.Raycast(screenPoint);
}

bool EventSystem::IsPointerOverGameObject() {
    if (IsPointerOverGameObject(-1)) return true;
    for (const Touch& t : Engine::Current().Get<Input>().touches())
        if (!RaycastAll(t.position).empty()) return true;
    return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Input& in = Engine::Current().Get<Input>();
    // Any negative id means the mouse. A finger id that is not among the current touches gives
    // false.
    if (pointerId < 0) return !RaycastAll(in.pointer()).empty();
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
    return false;
}

void EventSystem::Process() {
    if (processing_) return;  // a handler that ticks the engine must not nest the dispatch
    processing_ = true;
    Input& in = Engine::Current().Get<Input>();
    UiSystem& ui = Engine::Current().Get<UiSystem>();
    // The widget record is made only when a pointer is processed (the ray casts read it).
    bool touches = !in.touches().empty();
    bool mouse = !touches && !in.isMouseSimulated();  // a finger's mouse copy must not hover
    ui.EventPass(touches || mouse);
    if (touches) ProcessTouches();
    else if (mouse) ProcessMouse();
    processing_ = false;
}

GameObject* EventSystem::Hit(PointerEventData& data) {
    std::vector<RaycastResult> hits = Engine::Current().Get<UiSystem>().Raycast(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    return data.pointerCurrentRaycast.gameObject.Get();
}

void EventSystem::ProcessTouches() {
    // A copy, so a handler that changes the input cannot disturb this loop.
    const std::vector<Touch> touches = Engine::Current().Get<Input>().touches();
    for (const Touch& t : touches) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerEventData& data = pointers_[t.fingerId];
        data.pointerId = t.fingerId;
        data.button = PointerEventData::InputButton::Left;
        // A new finger has no earlier position to measure from. Later, a move from x = 100 to x =
        // 112 gives a delta of 12.
        data.delta = pressed ? glm::vec2(0.0f) : t.position - data.position;
        data.position = t.position;
        data.scrollDelta = glm::vec2(0.0f);
        Ref<GameObject> over = Hit(data);
        ProcessPress(data, over.Get(), pressed, released, true);
        // ProcessPress has already sent the exits, so hover and drag are skipped and the id starts
        // with fresh data at its next touch.
        if (released) {
            pointers_.erase(t.fingerId);
            continue;
        }
        ProcessMove(data, over.Get());
        ProcessDrag(data);
    }
    // A finger that vanished without an end (the input was reset) leaves its objects.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Negative ids belong to the mouse, whose record is kept while fingers are in use.
        bool alive = it->first < 0 || std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        if (alive) {
            ++it;
            continue;
        }
        EnterAndExit(it->second, nullptr);
        it = pointers_.erase(it);
    }
}

void EventSystem::ProcessMouse() {
    Input& in = Engine::Current().Get<Input>();
    // Must be read before the next line creates the entry; otherwise the first delta would be
    // measured from the default position (0, 0).
    bool fresh = pointers_.find(-1) == pointers_.end();
    PointerEventData& data = pointers_[-1];
    data.pointerId = -1;
    data.button = PointerEventData::InputButton::Left;
    data.delta = fresh ? glm::vec2(0.0f) : in.pointer() - data.position;
    data.position = in.pointer();
    data.scrollDelta = glm::vec2(0.0f, in.scrollSteps());
    Ref<GameObject> over = Hit(data);
    // Both flags can be set in one frame; Down is then sent before Up and Click.
    ProcessPress(data, over.Get(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    ProcessMove(data, over.Get());
    ProcessDrag(data);
    if (data.scrollDelta != glm::vec2(0.0f) && over) ExecuteHierarchy<IScrollHandler>(over.Get(), data, &IScrollHandler::OnScroll);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* overRaw, bool pressed, bool released, bool touch) {
    // A press enters what it lands on first (a finger has no hover; a mouse may have moved in
    // the same frame).
    Ref<GameObject> over(overRaw);
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = glm::vec2(0.0f);
        data.dragging = false;
        data.useDragThreshold = true;
        data.used = false;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        EnterAndExit(data, over.Get());
        Ref<GameObject> pressedObject = ExecuteHierarchy<IPointerDownHandler>(over.Get(), data, &IPointerDownHandler::OnPointerDown);
        // An object that handles only clicks must still take the press, or the release would have
        // nothing to match and no click would follow.
        if (!pressedObject) pressedObject = HandlerOf<IPointerClickHandler>(over.Get());
        data.clickCount = 1;
        data.pointerPress = pressedObject;
        data.rawPointerPress = over;
        // Only remembered here; OnBeginDrag waits until the pointer has moved far enough in
        // ProcessDrag.
        data.pointerDrag = HandlerOf<IDragHandler>(over.Get());
    }
    if (released) {
        Ref<GameObject> press = data.pointerPress;
        Execute<IPointerUpHandler>(press.Get(), data, &IPointerUpHandler::OnPointerUp);
        // Looked up from what lies under the pointer now. A press on a button's label released on
        // the same button's icon resolves to the button both times, so it clicks.
        GameObject* clickTarget = HandlerOf<IPointerClickHandler>(over.Get());
        if (press && Same(press, clickTarget) && data.eligibleForClick)
            Execute<IPointerClickHandler>(press.Get(), data, &IPointerClickHandler::OnPointerClick);
        // Sent only if the drag really began; a press that stayed under the threshold gets no
        // OnEndDrag.
        if (data.pointerDrag && data.dragging) Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        data.dragging = false;
        data.pointerDrag = nullptr;
        // A finger that lifts leaves everything; the mouse stays where it is.
        if (touch) EnterAndExit(data, nullptr);
        else if (!Same(data.pointerEnter, over.Get())) EnterAndExit(data, over.Get());
    }
}

// Runs each frame after the press step; EnterAndExit returns early when the pointer is still on
// the same object.
void EventSystem::ProcessMove(PointerEventData& data, GameObject* over) { EnterAndExit(data, over); }

void EventSystem::ProcessDrag(PointerEventData& data) {
    // A frame without movement sends no OnDrag, even in the middle of a drag.
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging) {
        glm::vec2 d = data.position - data.pressPosition;
        float threshold = float(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag starts; (6, 7) gives 85 and waits.
        if (data.useDragThreshold && glm::dot(d, d) < threshold * threshold) return;
        Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    // A drag taken by another object than the press cancels the click.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        // The Up is sent now because clearing pointerPress means the release will not send it. A
        // button inside a dragged list thus drops its pressed state.
        Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Tested again, since the handlers called above may have destroyed the drag object.
    if (data.pointerDrag) Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void EventSystem::EnterAndExit(PointerEventData& data, GameObject* newEnterRaw) {
    Ref<GameObject> newEnter(newEnterRaw);
    // Drop objects destroyed meanwhile.
    data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(), [](const Ref<GameObject>& r) { return !r; }), data.hovered.end());
    // With no old or no new object there is no shared parent to find, so everything still hovered
    // is left. The hovered list is used because a destroyed object's parents can no longer be
    // walked.
    if (!newEnter || !data.pointerEnter) {
        std::vector<Ref<GameObject>> left = std::move(data.hovered);
        data.hovered.clear();
        for (const Ref<GameObject>& g : left) Execute<IPointerExitHandler>(g.Get(), data, &IPointerExitHandler::OnPointerExit);
        data.pointerEnter = nullptr;
        if (!newEnter) return;
    }
    if (data.pointerEnter == newEnter) return;

    // The nearest object above both stays hovered; what lies below it on the old side is left,
    // what lies below it on the new side is entered.
    GameObject* common = nullptr;
    // Moving from ItemA's icon to ItemB's icon in one list finds the list as common: icon A and
    // ItemA get Exit, icon B and ItemB get Enter, and the list gets neither. With no shared
    // parent, common stays null and both chains are walked to the top.
    for (GameObject* a = data.pointerEnter.Get(); a && !common; a = a->parentObject())
        for (GameObject* b = newEnter.Get(); b; b = b->parentObject())
            if (a == b) {
                common = a;
                break;
            }
    // The chain is collected before any handler runs, as a handler may reparent or destroy objects
    // on it.
    std::vector<Ref<GameObject>> leaving;
    for (GameObject* a = data.pointerEnter.Get(); a && a != common; a = a->parentObject()) leaving.emplace_back(a);
    for (const Ref<GameObject>& g : leaving) {
        Execute<IPointerExitHandler>(g.Get(), data, &IPointerExitHandler::OnPointerExit);
        data.hovered.erase(std::remove(data.hovered.begin(), data.hovered.end(), g), data.hovered.end());
    }
    data.pointerEnter = newEnter;
    std::vector<Ref<GameObject>> entering;
    for (GameObject* b = newEnter.Get(); b && b != common; b = b->parentObject()) entering.emplace_back(b);
    for (const Ref<GameObject>& g : entering) {
        if (!g) continue;
        Execute<IPointerEnterHandler>(g.Get(), data, &IPointerEnterHandler::OnPointerEnter);
        // Recorded even when the object has no Enter handler, so that a later Exit still reaches
        // it.
        data.hovered.push_back(g);
    }
}

}  // namespace engine
