// Drawing under RectMask2D: items carry the masks' screen rectangle as their clip (nested
// masks intersect, canvas scale included), widgets wholly outside are left out, and nothing
// outside a mask is clipped.
#include "UiTestWorld.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace engine;

using Clip = UiTestWorld;

namespace {

// Returns the first quad drawn with this picture, or null if none was drawn, so tests give their
// sprites distinct names. The kind is tested before the quad is read, because text items share the
// list.
const UiItem* Find(const DrawList& list, const std::string& picture) {
    for (const UiItem& item : list.ui)
        if (item.kind == UiItem::Kind::Quad && item.quad.picture == picture) return &item;
    return nullptr;
}

}  // namespace

// The row's mask lies inside the list's, so what is below it gets the overlap of 340..740 x
// 860..1060 and 440..840 x 900..1020, which is 440..740 x 900..1020.
TEST_F(Clip, ItemsBelowMasksCarryTheIntersectionOfTheirRectangles) {
    // A 2x canvas (1080 x 1920 screen): canvas units are two pixels.
    Screen::SetSize(1080, 1920);
    GameObject* canvas = MakeCanvas();
    canvas->AddComponent<CanvasScaler>();
    GameObject* list = MakeRect(canvas, "List", {0, 0}, {200, 100});  // pixels 340..740 x 860..1060
    list->AddComponent<RectMask2D>();
    GameObject* row = MakeRect(list, "Row", {50, 0}, {200, 60});      // 440..840 x 900..1020: sticks out right
    row->AddComponent<RectMask2D>();
    MakeImage(row, "Straddling", {0, 0}, {300, 20})->GetComponent<Image>()->sprite = "straddling";
    // The label spans 260..420 in x and crosses the list's left edge at 340. It is still partly
    // visible and must be kept and clipped, not dropped.
    GameObject* label = MakeRect(list, "Label", {-100, 0}, {80, 30});
    label->AddComponent<Text>()->text = "1.23a";
    // Its centre is 400 pixels above the list's, at y 1360, so it covers 1310..1410 and misses the
    // mask, which ends at 1060.
    MakeImage(list, "Outside", {0, 200}, {50, 50})->GetComponent<Image>()->sprite = "outside";
    MakeImage(canvas, "Free", {0, 300}, {50, 50})->GetComponent<Image>()->sprite = "free";

    // No Refresh comes first: the rects have to be resolved by the time Build returns.
    const DrawList& drawn = engine.Get<RenderService>().Build();
    const UiItem* straddling = Find(drawn, "straddling");
    ASSERT_NE(straddling, nullptr);
    EXPECT_TRUE(straddling->quad.clipped);
    EXPECT_EQ(straddling->quad.clipMin, glm::vec2(440, 900)) << "the inner mask's left and bottom, in pixels";
    EXPECT_EQ(straddling->quad.clipMax, glm::vec2(740, 1020)) << "the outer mask's right, the inner mask's top";
    EXPECT_EQ(straddling->quad.size, glm::vec2(600, 40)) << "the item itself keeps its full size";

    const UiItem* text = nullptr;
    for (const UiItem& item : drawn.ui)
        if (item.kind == UiItem::Kind::Text) text = &item;
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text.clipped) << "text is clipped like pictures";
    EXPECT_EQ(text->text.clipMin, glm::vec2(340, 860));
    EXPECT_EQ(text->text.clipMax, glm::vec2(740, 1060));

    EXPECT_EQ(Find(drawn, "outside"), nullptr) << "wholly outside its mask: not drawn at all";
    const UiItem* free = Find(drawn, "free");
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->quad.clipped) << "no mask above it";
}

// The mask covers 220..320 x 430..530 at scale 1. Inside and Sibling have the same place and size,
// so only their position in the tree can explain a different clip. Sibling comes after the masked
// subtree, which shows that the clip ends with it.
TEST_F(Clip, AMaskClipsOnlyItsOwnSubtree) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeImage(canvas, "View", {0, 0}, {100, 100});
    view->GetComponent<Image>()->sprite = "view";
    view->AddComponent<RectMask2D>();
    MakeImage(view, "Inside", {0, 0}, {400, 40})->GetComponent<Image>()->sprite = "inside";
    MakeImage(canvas, "Sibling", {0, 0}, {400, 40})->GetComponent<Image>()->sprite = "sibling";

    const DrawList& drawn = engine.Get<RenderService>().Build();
    ASSERT_NE(Find(drawn, "view"), nullptr);
    EXPECT_FALSE(Find(drawn, "view")->quad.clipped) << "the mask's own picture is not cut by it";
    ASSERT_NE(Find(drawn, "inside"), nullptr);
    EXPECT_TRUE(Find(drawn, "inside")->quad.clipped);
    EXPECT_EQ(Find(drawn, "inside")->quad.clipMin, glm::vec2(220, 430));
    EXPECT_EQ(Find(drawn, "inside")->quad.clipMax, glm::vec2(320, 530));
    ASSERT_NE(Find(drawn, "sibling"), nullptr);
    EXPECT_FALSE(Find(drawn, "sibling")->quad.clipped) << "a later sibling of the mask is free";

    // Only the mask component is switched off. The view and its picture stay active, so Inside is
    // still drawn, now at its full 400 width.
    view->GetComponent<RectMask2D>()->SetEnabled(false);
    const DrawList& again = engine.Get<RenderService>().Build();
    ASSERT_NE(Find(again, "inside"), nullptr);
    EXPECT_FALSE(Find(again, "inside")->quad.clipped) << "a disabled mask clips nothing";
}
