// Hit tests: draw order (later siblings, children and higher canvases on top), canvas-group
// blocking, inactive and non-target widgets, masks, rotation, and "is the pointer over UI".
#include "UiTestWorld.h"
#include "tests/support/InputDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Keeps the order of the hits, so comparing the result checks order as well as membership. A hit
// without an object becomes "<gone>", which shows up as a mismatch instead of a null dereference.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name : "<gone>");
    return out;
}
using Names_ = std::vector<std::string>;
}  // namespace

using Raycast = UiTestWorld;

// All four images are centred on (270, 480), and only their sizes differ. Each step to the right
// therefore leaves the smaller ones behind: Child covers x 245 to 295, Popup 220 to 320, Front 170
// to 370 and Back 70 to 470.
TEST_F(Raycast, HitsComeTopFirstInDrawOrder) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    GameObject* back = MakeImage(low, "Back", {0, 0}, {400, 400});
    MakeImage(back, "Child", {0, 0}, {50, 50});
    MakeImage(low, "Front", {0, 0}, {200, 200});
    MakeImage(high, "Popup", {0, 0}, {100, 100});
    // "Low" comes first in the hierarchy, but "High" sorts above it.
    EventSystem* es = EventSystem::current();
    EXPECT_EQ(Names(es->RaycastAll({270, 480})), (Names_{"Popup", "Front", "Child", "Back"}));
    // x = 350 is past Popup and Child but still inside Front and Back.
    EXPECT_EQ(Names(es->RaycastAll({270 + 80, 480})), (Names_{"Front", "Back"}));
    EXPECT_EQ(Names(es->RaycastAll({270 + 150, 480})), (Names_{"Back"}));
    EXPECT_TRUE(es->RaycastAll({10, 10}).empty());

    back->transform()->SetAsLastSibling();  // now drawn over "Front"
    EXPECT_EQ(Names(es->RaycastAll({270 + 80, 480})), (Names_{"Back", "Front"}));
}

TEST_F(Raycast, GroupsInactiveObjectsAndNonTargetsAreLeftOut) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {300, 300});
    GameObject* label = MakeImage(panel, "Label");
    GameObject* top = MakeImage(canvas, "Top");
    EventSystem* es = EventSystem::current();
    glm::vec2 centre{270, 480};
    // The baseline for the empty results below: they prove something only because all three images
    // are hit here first.
    ASSERT_EQ(Names(es->RaycastAll(centre)), (Names_{"Top", "Label", "Panel"}));

    // Top lies outside the panel's group, so it has to stop taking hits by itself before the
    // result can be empty.
    top->GetComponent<Image>()->raycastTarget = false;
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_TRUE(es->RaycastAll(centre).empty()) << "the group removes its whole subtree";

    auto* inner = label->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    EXPECT_EQ(Names(es->RaycastAll(centre)), (Names_{"Label"})) << "a group that ignores its parents starts afresh";

    group->SetEnabled(false);
    EXPECT_EQ(Names(es->RaycastAll(centre)), (Names_{"Label", "Panel"})) << "a disabled group has no effect";

    // Two different switches in one check: Label's whole object goes inactive, while Panel stays
    // active and only its Image is disabled.
    label->SetActive(false);
    panel->GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(es->RaycastAll(centre).empty()) << "inactive objects and disabled widgets never hit";

    // With its Image back on, Panel would be hit again, so the empty result comes from the canvas
    // alone.
    panel->GetComponent<Image>()->SetEnabled(true);
    canvas->SetActive(false);
    EXPECT_TRUE(es->RaycastAll(centre).empty()) << "nor does anything on an inactive canvas";
}

// The mask covers x 220 to 320 and Wide covers 70 to 470, so x = 370 is inside the image but
// clipped. Diamond is a square of side 100 turned by 45 degrees about (270, 780). Its corners
// reach 70.7 along the axes, so an offset of 65 hits, while (45, 45) misses because 45 + 45 is
// more than 70.7.
TEST_F(Raycast, MasksClipAndRotationIsHonoured) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect(canvas, "View", {0, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    MakeImage(view, "Wide", {0, 0}, {400, 40});
    GameObject* diamond = MakeImage(canvas, "Diamond", {0, 300}, {100, 100});
    diamond->transform()->SetLocalEulerAngles({0, 0, 45});
    EventSystem* es = EventSystem::current();
    EXPECT_EQ(Names(es->RaycastAll({270 + 40, 480})), (Names_{"Wide"}));
    EXPECT_TRUE(es->RaycastAll({270 + 100, 480}).empty()) << "outside the mask";
    EXPECT_EQ(Names(es->RaycastAll({270 + 65, 780})), (Names_{"Diamond"})) << "inside the rotated square";
    EXPECT_TRUE(es->RaycastAll({270 + 45, 780 + 45}).empty()) << "inside its box, outside the square";
}

TEST_F(Raycast, PointerOverUiFollowsTheMouseAndTheFingers) {
    GameObject* canvas = MakeCanvas();
    GameObject* label = MakeRect(canvas, "Counter", {0, 0}, {100, 40});
    label->AddComponent<Text>()->text = "120";  // labels take hits too
    InputDriver input(engine);
    EventSystem* es = EventSystem::current();

    input.MoveMouse({270, 480});
    EXPECT_TRUE(es->IsPointerOverGameObject());
    // The id -1 stands for the mouse; fingers are asked for by their own id.
    EXPECT_TRUE(es->IsPointerOverGameObject(-1));
    input.MoveMouse({10, 10});
    EXPECT_FALSE(es->IsPointerOverGameObject());

    input.TouchDown({270, 480}, 2);
    EXPECT_TRUE(es->IsPointerOverGameObject(2));
    EXPECT_FALSE(es->IsPointerOverGameObject(5)) << "a finger that is not down";
    // Without an id a finger counts too: finger 2 is on the label, though the last mouse move went
    // to an empty corner.
    EXPECT_TRUE(es->IsPointerOverGameObject());
}
