// Pointer events: what one tap, a miss, a drag and a destroyed target deliver, and to whom;
// buttons and their listeners; calls bound in set-up data.
#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "tests/support/InputDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Methods.h"

using namespace engine;

namespace {

// One log shared by the recorders and receivers below, so the order of entries across different
// objects can be checked.
std::vector<std::string> g_events;

// Hands over the log and empties it, so each check sees just what happened since the last one. The
// clear is needed because a moved-from vector is valid but its contents are unspecified.
std::vector<std::string> Take() {
    auto out = std::move(g_events);
    g_events.clear();
    return out;
}
using Events = std::vector<std::string>;

// Records every pointer event it gets, as "label.Kind".
struct PointerRecorder : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IPointerEnterHandler,
                         IPointerExitHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::string label;
    void Log(const char* kind) { g_events.push_back(label + "." + kind); }
    void OnPointerDown(PointerEventData&) override { Log("Down"); }
    void OnPointerUp(PointerEventData&) override { Log("Up"); }
    void OnPointerClick(PointerEventData&) override { Log("Click"); }
    void OnPointerEnter(PointerEventData&) override { Log("Enter"); }
    void OnPointerExit(PointerEventData&) override { Log("Exit"); }
    void OnBeginDrag(PointerEventData&) override { Log("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Log("Drag"); }
    void OnEndDrag(PointerEventData&) override { Log("EndDrag"); }
};

// Takes the press and removes its parent (and so itself) at once.
struct ParentDestroyer : Behaviour, IPointerDownHandler {
    // The entry is written before the destroy, since that call takes this component's own object
    // away along with the parent.
    void OnPointerDown(PointerEventData&) override {
        g_events.push_back("destroy");
        DestroyImmediate(gameObject()->parentObject());
    }
};

// A behaviour with methods that set-up data binds to.
struct UiEventsReceiver : Behaviour {
    // The object's name goes in front so that a check can tell which tree a bound call reached,
    // the original or its copy.
    void OnClickPlain() { g_events.push_back(name() + ".plain"); }
    void OnClickNumber(int n) { g_events.push_back(name() + ".number " + std::to_string(n)); }
    void OnClickFlag(bool f) { g_events.push_back(name() + (f ? ".flag on" : ".flag off")); }
};

}  // namespace

// Set-up data refers to the type and its methods by string, so the names given here must match the
// "type" and "method" values in the scene text further down.
IDLEPARK_REGISTER_COMPONENT(UiEventsReceiver, Behaviour) {
    Methods::Register<UiEventsReceiver>("OnClickPlain", &UiEventsReceiver::OnClickPlain);
    Methods::Register<UiEventsReceiver>("OnClickNumber", &UiEventsReceiver::OnClickNumber);
    Methods::Register<UiEventsReceiver>("OnClickFlag", &UiEventsReceiver::OnClickFlag);
}

class PointerEvents : public UiTestWorld {
protected:
    // The log is a global and outlives the fixture, so entries left by an earlier test are dropped
    // before the new canvas is made.
    void SetUp() override {
        UiTestWorld::SetUp();
        g_events.clear();
        canvas = MakeCanvas();
    }
    PointerRecorder* Recorder(GameObject* go, const std::string& label) {
        auto* r = go->AddComponent<PointerRecorder>();
        r->label = label;
        return r;
    }
    GameObject* canvas = nullptr;
    // Bound to the engine of the base class, which is constructed before this member.
    InputDriver input{engine};
    // The middle of the 540 x 960 screen, where a widget made with the default position sits.
    const glm::vec2 centre{270, 480};
};

// Tap acts as a finger and Click as the mouse. They differ in the last event: a lifted finger is
// over nothing, while the mouse remains and leaves only when it moves off the button, which covers
// 220..320 x 430..530.
TEST_F(PointerEvents, OneTapDeliversEveryPressEventInOrder) {
    Recorder(MakeImage(canvas, "Button"), "B");
    input.Tap(centre);
    EXPECT_EQ(Take(), (Events{"B.Enter", "B.Down", "B.Up", "B.Click", "B.Exit"})) << "a finger leaves when it lifts";

    input.Click(centre);
    EXPECT_EQ(Take(), (Events{"B.Enter", "B.Down", "B.Up", "B.Click"})) << "the mouse stays over the button";
    input.MoveMouse({10, 10});
    EXPECT_EQ(Take(), (Events{"B.Exit"}));
}

// The icon is what gets hit. Enter and Exit go to every recorder above it, nearest first, but the
// press, release and click stop at the card and do not reach the canvas.
TEST_F(PointerEvents, TheNearestHandlerAboveTheWidgetTakesTheEvent) {
    GameObject* card = MakeImage(canvas, "Card", {0, 0}, {300, 300});
    Recorder(canvas, "Canvas");
    Recorder(card, "Card");
    MakeImage(card, "Icon");  // no handler of its own
    input.Tap(centre);
    EXPECT_EQ(Take(), (Events{"Card.Enter", "Canvas.Enter", "Card.Down", "Card.Up", "Card.Click", "Card.Exit", "Canvas.Exit"}));
}

// A covers x 120..220 and B covers 320..420, so the press at 170 lands on A and the release at 370
// on B.
TEST_F(PointerEvents, ReleasingElsewhereIsNoClick) {
    Recorder(MakeImage(canvas, "A", {-100, 0}), "A");
    Recorder(MakeImage(canvas, "B", {100, 0}), "B");
    input.Press({170, 480});
    input.MoveMouse({370, 480});
    input.Release();
    // Up goes to what took the press; the move drags A (it handles drags); no click.
    Events got = Take();
    // Counts are compared instead of the whole list, so the drag events mixed in do not matter
    // here.
    EXPECT_EQ(std::count(got.begin(), got.end(), "A.Click"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "A.Up"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "B.Enter"), 1);
}

// The cell's button takes presses but the drag goes to the recorder on the list above it. Once
// that drag has begun, the release no longer counts as a click on the cell.
TEST_F(PointerEvents, ADragTakenByAParentCancelsTheClick) {
    GameObject* list = MakeImage(canvas, "List", {0, 0}, {400, 600});
    auto* listRec = Recorder(list, "List");
    GameObject* cell = MakeImage(list, "Cell");
    auto* button = cell->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    (void)listRec;

    input.TouchDrag(centre, centre + glm::vec2(0, 5), 1);  // under the threshold: a tap
    EXPECT_EQ(clicks, 1);
    // Throws away the events of the first gesture so that the drag check below sees only the
    // second.
    Take();

    input.TouchDrag(centre, centre + glm::vec2(0, 60), 3);
    EXPECT_EQ(clicks, 1) << "scrolling the list does not press the cell";
    Events got = Take();
    Events drag;
    // The substring matches BeginDrag, Drag and EndDrag and leaves out enter, press and release
    // entries. Three steps of movement give three Drag entries, with BeginDrag ahead of the first.
    for (const auto& e : got)
        if (e.find("Drag") != std::string::npos) drag.push_back(e);
    EXPECT_EQ(drag, (Events{"List.BeginDrag", "List.Drag", "List.Drag", "List.Drag", "List.EndDrag"}));
}

// The press handler removes Outer while the tap is still being delivered. Outer's recorder goes
// with it, so no Up, Click or Exit follows the "destroy" entry. The second tap finds an empty
// canvas and must not reach anything remembered from the first.
TEST_F(PointerEvents, AHandlerThatDestroysItsObjectEndsTheDispatchSafely) {
    GameObject* outer = MakeImage(canvas, "Outer", {0, 0}, {300, 300});
    Recorder(outer, "Outer");
    GameObject* inner = MakeImage(outer, "Inner");
    inner->AddComponent<ParentDestroyer>();
    input.Tap(centre);
    EXPECT_EQ(Take(), (Events{"Outer.Enter", "destroy"}));
    EXPECT_EQ(canvas->transform()->childCount(), 0);
    input.Tap(centre);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEvents, ButtonsClickOnlyWhenInteractable) {
    GameObject* go = MakeImage(canvas, "Button");
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Nothing assigned the graphic: a Button added to an object that has an Image takes that Image
    // as its target.
    EXPECT_EQ(button->targetGraphic.Get(), go->GetComponent<Image>());

    input.Tap(centre);
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    input.Tap(centre);
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // The group sits on the canvas, above the button, whose own flag stays true. Both have to
    // allow interaction for a click to count.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    input.Tap(centre);
    EXPECT_EQ(clicks, 1) << "a group above that is not interactable";
    group->interactable = true;
    input.Click(centre);
    EXPECT_EQ(clicks, 2);
}

// Two identical lambdas are two separate listeners, each with its own id. Removing an id a second
// time returns false.
TEST_F(PointerEvents, ListenersAddedTwiceThenRemovedLeaveNone) {
    GameObject* go = MakeImage(canvas, "Button");
    auto* button = go->AddComponent<Button>();
    int calls = 0;
    auto first = button->onClick.AddListener([&] { ++calls; });
    auto second = button->onClick.AddListener([&] { ++calls; });
    EXPECT_NE(first, second);
    input.Tap(centre);
    EXPECT_EQ(calls, 2);

    EXPECT_TRUE(button->onClick.RemoveListener(first));
    EXPECT_TRUE(button->onClick.RemoveListener(second));
    EXPECT_FALSE(button->onClick.RemoveListener(second));
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    auto third = button->onClick.AddListener([] {});
    EXPECT_FALSE(button->onClick.RemoveListener(second)) << "an id is never given out again";
    EXPECT_TRUE(button->onClick.RemoveListener(third));
    input.Tap(centre);
    EXPECT_EQ(calls, 2);

    // Re-initialising in a click handler: clear and add one; the click in progress is not
    // disturbed and exactly one listener remains.
    std::function<void()> reinit;
    // The lambda refers to its own variable, so reinit has to outlive the taps. Calls go from 2 to
    // 3 on the first tap and to 4 on the second. If the listener added during a click also ran in
    // that click, the count would pass 4.
    reinit = [&] {
        ++calls;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(reinit);
    };
    button->onClick.AddListener(reinit);
    input.Tap(centre);
    input.Tap(centre);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(button->onClick.listenerCount(), 1);
}

TEST_F(PointerEvents, CallsBoundInSetupDataSurviveRemoveAllAndCopies) {
    // The flag call on the shop button has no "arg" and is delivered as false, which is why "flag
    // off" is expected, while the blocker's trigger passes true.
    const char* scene = R"({"name": "Bound", "objects": [
      {"name": "Screen", "rect": {}, "components": [{"type": "Canvas"}, {"type": "UiEventsReceiver"}], "children": [
        {"name": "Shop", "rect": {"sizeDelta": [100, 100]}, "components": [
          {"type": "Image"},
          {"type": "Button", "onClick": [
            {"target": "@Screen", "method": "OnClickPlain"},
            {"target": "@Screen", "method": "OnClickNumber", "arg": 1},
            {"target": "@Screen", "method": "OnClickFlag"}]}]},
        {"name": "Blocker", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [100, 100]}, "components": [
          {"type": "Image"},
          {"type": "EventTrigger", "triggers": [{"eventID": 2, "callback": [{"target": "@Screen", "method": "OnClickFlag", "arg": true}]}]}]}
      ]}]})";
    auto loaded = SceneLoader::ParseSceneDocument(scene, "bound.json");
    ASSERT_TRUE(loaded) << loaded.error;
    // The fixture's own canvas is set inactive so that only the loaded screen takes part in the
    // taps.
    canvas->SetActive(false);
    // The root is moved into the engine, so from here on it is used through the returned pointer
    // and not through loaded.
    GameObject* screen = engine.AddRoot(std::move(loaded->roots[0]));
    auto* button = screen->transform()->Find("Shop")->GetComponent<Button>();
    // A listener added in code runs after the calls bound in data, and it is the only one of the
    // four that RemoveAllListeners takes away.
    button->onClick.AddListener([] { g_events.push_back("code"); });

    input.Tap(centre);
    EXPECT_EQ(Take(), (Events{"Screen.plain", "Screen.number 1", "Screen.flag off", "code"}));
    button->onClick.RemoveAllListeners();
    input.Tap(centre);
    EXPECT_EQ(Take(), (Events{"Screen.plain", "Screen.number 1", "Screen.flag off"}));
    input.Tap(centre + glm::vec2(0, 300));
    EXPECT_EQ(Take(), (Events{"Screen.flag on"}));

    // A copy calls into its own tree.
    GameObject* copy = Instantiate(*screen);
    // Renamed so that its entries differ from the original's: "Copy.plain" shows that the bound
    // targets moved to the copied tree.
    copy->name = "Copy";
    screen->SetActive(false);
    copy->transform()->Find("Shop")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(Take(), (Events{"Copy.plain", "Copy.number 1", "Copy.flag off"}));

    // Has to exist before the Invoke whose message it counts. A bound call to an unknown method
    // logs one error that names the method.
    LogCapture log;
    PersistentCall bad{.target = copy, .method = "NoSuchMethod"};
    UiEvent e;
    e.persistentCalls.push_back(bad);
    e.Invoke();
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "\"NoSuchMethod\""), 1);
}
