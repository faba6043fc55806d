// Layout: the canvas root and its scaler, rects resolved to screen pixels, localPosition and
// anchoredPosition kept in step, layout groups, the content fitter and the scroll list.
#include <cmath>

#include "UiTestWorld.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {
// Compares each axis within a thousandth, since the positions come out of float scaling.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}
}  // namespace

using Layout = UiTestWorld;

TEST_F(Layout, ScalerFactorFollowsTheScreen) {
    struct Case {
        glm::vec2 screen;
        CanvasScaler::ScaleMode mode;
        float match;
        float expected;
    } cases[] = {
        {{540, 960}, CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, 1},
        {{1080, 1920}, CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, 2},
        {{1080, 960}, CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, 2},
        {{1080, 960}, CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, 1},
        {{1080, 960}, CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(2.0f)},
        {{1080, 960}, CanvasScaler::ScaleMode::ConstantPixelSize, 0, 1.5f},
    };
    // The expected factors rest on a 540 x 960 reference. A 1080 x 960 screen has a width ratio of
    // 2 and a height ratio of 1: match 0 takes the width, 1 the height, and 0.5 gives their
    // geometric mean, the square root of 2.
    for (const Case& c : cases) {
        CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        // Set in all cases, but only ConstantPixelSize uses it. The others would come out as 1.5
        // if it leaked into the screen-size mode.
        scaler.scaleFactor = 1.5f;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(Layout, CanvasCoversTheScreenAndChildrenResolveToScreenPixels) {
    Screen::SetSize(1080, 1920);
    GameObject* canvas = MakeCanvas();
    canvas->AddComponent<CanvasScaler>();  // 540 x 960 reference: scale 2
    GameObject* corner = MakeRect(canvas, "Corner", {10, -20}, {50, 30});
    // Anchor and pivot are both the upper-left corner and y grows upwards, so (10, -20) units at
    // scale 2 is 20 pixels right of and 40 below the screen's corner.
    RT(corner)->anchorMin = RT(corner)->anchorMax = {0, 1};
    RT(corner)->pivot = {0, 1};
    // Between stretched anchors the size is a difference from the parent: 540 - 40 = 500 and 960 -
    // 100 = 860 units, or 1000 x 1720 pixels. The margins are 20 and 50 units, hence a minimum of
    // (40, 100).
    GameObject* stretch = MakeRect(canvas, "Stretch", {0, 0}, {-40, -100});
    RT(stretch)->anchorMin = {0, 0};
    RT(stretch)->anchorMax = {1, 1};
    Refresh();

    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
    ExpectVec(glm::vec2(canvas->transform()->position()), {540, 960}, "canvas centre");
    ExpectVec(RT(canvas)->rect().size(), {540, 960}, "canvas size in units");
    ExpectVec(glm::vec2(corner->transform()->position()), {20, 1920 - 40}, "corner pivot in pixels");
    Rect box = RT(stretch)->ScreenRect();
    ExpectVec(box.min(), {40, 100}, "stretched min");
    ExpectVec(box.size(), {1000, 1720}, "stretched size");
}

// Either position may be written by code, and the other has to follow. The panel's lower-left
// corner is at (270 - 100, 480 - 100) = (170, 380), and the anchored values below count from
// there.
TEST_F(Layout, LocalAndAnchoredPositionStayInStep) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {200, 200});
    GameObject* icon = MakeRect(panel, "Icon", {0, 0}, {20, 20});
    RT(icon)->anchorMin = RT(icon)->anchorMax = {0, 0};  // the panel's lower-left corner
    Refresh();
    ExpectVec(glm::vec2(icon->transform()->position()), {170, 380}, "at the corner");

    // Code that places a widget by world position (an icon over a creature).
    icon->transform()->SetPosition({300, 500, 0});
    Refresh();
    // 300 - 170 = 130 and 500 - 380 = 120.
    ExpectVec(RT(icon)->anchoredPosition, {130, 120}, "derived from the world position");
    ExpectVec(glm::vec2(icon->transform()->position()), {300, 500}, "kept");

    // Code that sets the anchored position.
    RT(icon)->anchoredPosition = {10, 10};
    Refresh();
    ExpectVec(glm::vec2(icon->transform()->position()), {180, 390}, "from the anchored position");

    // The parent grows: the icon stays at its anchor.
    RT(panel)->sizeDelta = {400, 200};
    // At 400 wide the panel's left edge moves to 270 - 200 = 70, so the icon lands at 70 + 10 =
    // 80. Its height is unchanged.
    Refresh();
    ExpectVec(glm::vec2(icon->transform()->position()), {80, 390}, "follows the anchor");

    // SetAnchoredPosition takes effect without a pass.
    RT(icon)->SetAnchoredPosition({0, 0});
    ExpectVec(glm::vec2(icon->transform()->position()), {70, 380}, "at once");
}

TEST_F(Layout, ReparentingKeepsLayoutValuesOrWorldPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* left = MakeRect(canvas, "Left", {-100, 0}, {100, 100});
    GameObject* right = MakeRect(canvas, "Right", {100, 0}, {100, 100});
    GameObject* a = MakeRect(left, "A", {5, 5}, {10, 10});
    GameObject* b = MakeRect(left, "B", {5, 5}, {10, 10});
    Refresh();
    // Copied before the move, as the value to compare with afterwards.
    glm::vec2 bWorld(b->transform()->position());

    // With false the layout values win: the right panel's centre (370, 480) plus (5, 5) is (375,
    // 485). With true the world position wins: B stays at x 175, which is 175 - 370 = -195 from
    // its new parent's centre.
    a->transform()->SetParent(right->transform(), false);
    b->transform()->SetParent(right->transform(), true);
    Refresh();
    ExpectVec(RT(a)->anchoredPosition, {5, 5}, "layout values kept");
    ExpectVec(glm::vec2(a->transform()->position()), {375, 485}, "placed by them in the new parent");
    ExpectVec(glm::vec2(b->transform()->position()), bWorld, "world position kept");
    ExpectVec(RT(b)->anchoredPosition, {-195, 5}, "anchored position follows");
}

TEST_F(Layout, OffsetsAndSizeWithAnchors) {
    GameObject* canvas = MakeCanvas();
    GameObject* bg = MakeRect(canvas, "Bg", {0, 0}, {0, 0});
    RectTransform* rt = RT(bg);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // Each call changes x only and passes the current y back in. The width becomes 540 + 100 + 100
    // = 740.
    rt->SetOffsetMin({-100, rt->offsetMin().y});
    rt->SetOffsetMax({100, rt->offsetMax().y});
    Refresh();
    ExpectVec(rt->rect().size(), {740, 960}, "100 past each side");
    ExpectVec(rt->ScreenRect().min(), {-100, 0}, "left edge");
    // Takes the wanted size itself, not the difference from the parent, and is visible in rect()
    // without another Refresh.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 500);
    ExpectVec(rt->rect().size(), {740, 500}, "height set");
}

TEST_F(Layout, VerticalGroupStacksActiveChildrenAndTheFitterSizesIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* list = MakeRect(canvas, "List", {0, 0}, {300, 10});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = {.left = 10, .right = 10, .top = 5, .bottom = 5};
    group->spacing = 4;
    group->childControlWidth = group->childForceExpandWidth = true;
    // The fitter replaces the starting height of 10 with what the group asks for.
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject* cells[4];
    for (int i = 0; i < 4; ++i) cells[i] = MakeRect(list, "Cell" + std::to_string(i), {0, 0}, {50, 40});
    // An inactive child takes up neither height nor spacing, so the total below has three cells
    // and two gaps: 158.
    cells[2]->SetActive(false);
    // The preferred height wins over the 40 in the cell's own rect. Cells without a LayoutElement
    // keep 40.
    cells[3]->AddComponent<LayoutElement>()->preferredHeight = 60;
    group->childControlHeight = true;
    Refresh();

    EXPECT_FLOAT_EQ(RT(list)->rect().height, 5 + 40 + 4 + 40 + 4 + 60 + 5);
    // The list is centred on the screen: its top edge is at 480 + 79 = 559.
    float top = 480 + 158 / 2.0f;
    Rect first = RT(cells[0])->ScreenRect();
    EXPECT_NEAR(first.max().y, top - 5, 1e-3f);
    // The list's 300 less 10 of padding on each side.
    EXPECT_NEAR(first.width, 280, 1e-3f);
    EXPECT_NEAR(first.x, 270 - 150 + 10, 1e-3f);
    EXPECT_NEAR(RT(cells[1])->ScreenRect().max().y, top - 5 - 40 - 4, 1e-3f);
    Rect last = RT(cells[3])->ScreenRect();
    EXPECT_NEAR(last.height, 60, 1e-3f);
    EXPECT_NEAR(last.min().y, top - 153, 1e-3f);
}

TEST_F(Layout, GridFillsRowsFromTheUpperLeft) {
    GameObject* canvas = MakeCanvas();
    GameObject* grid = MakeRect(canvas, "Grid", {0, 0}, {330, 400});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    GameObject* cells[7];
    for (int i = 0; i < 7; ++i) cells[i] = MakeRect(grid, "C" + std::to_string(i));
    Refresh();
    // The grid's upper-left corner is (105, 680). Columns step by 100 + 10 and rows by 50 + 10, so
    // cell 2 is 220 to the right, cell 3 starts the second row and cell 6 is alone in the third.
    float left = 270 - 165, top = 480 + 200;
    struct {
        int index;
        float x, yTop;
    } expected[] = {{0, left, top}, {2, left + 220, top}, {3, left, top - 60}, {6, left, top - 120}};
    for (auto e : expected) {
        Rect r = RT(cells[e.index])->ScreenRect();
        EXPECT_NEAR(r.x, e.x, 1e-3f) << "cell " << e.index;
        EXPECT_NEAR(r.max().y, e.yTop, 1e-3f) << "cell " << e.index;
        EXPECT_NEAR(r.width, 100, 1e-3f);
    }
    g->constraint = GridLayoutGroup::Constraint::Flexible;  // 330 wide fits 3 columns of 110
    int columns = 0, rows = 0;
    // Three columns need 3 * 100 + 2 * 10 = 320 of the 330, and a fourth would need 430. Seven
    // cells then take three rows, 3 * 50 + 2 * 10 = 170 high.
    g->GridShape(7, {330, 400}, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 3);
    EXPECT_FLOAT_EQ(g->PreferredSize(*RT(grid), {330, 400}).y, 170);
}

TEST_F(Layout, ScrollListPositionsAndClampsItsContent) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeImage(canvas, "View", {0, 0}, {300, 400});
    // Content of 1000 in a view of 400 leaves 600 to scroll. It hangs from the view's top edge, so
    // y is 0 at the top and 600 at the bottom, while the normalized position runs the other way,
    // from 1 to 0.
    GameObject* content = MakeRect(view, "Content", {0, 0}, {0, 1000});
    RT(content)->anchorMin = {0, 1};
    RT(content)->anchorMax = {1, 1};
    RT(content)->pivot = {0.5f, 1};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RT(content);
    Refresh();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top

    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 600, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 300, 1e-3f);

    scroll->SetVerticalNormalizedPosition(-1);  // past the end: held at the bottom
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 600, 1e-3f);
    RT(content)->anchoredPosition.y = -50;     // code that moves it past the top
    // A direct write to the field is not checked until the layout pass, which brings the content
    // back to the top.
    Refresh();
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 0, 1e-3f);

    // Without limits the same formula runs on past the end: (1 - 2) * 600 = -600.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->SetVerticalNormalizedPosition(2);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, -600, 1e-3f);
}

TEST_F(Layout, ACanvasCopiedUnderAnotherCanvasIsAnOrdinaryRect) {
    Screen::SetSize(1080, 1920);
    GameObject* screen = MakeCanvas("Screen");
    screen->AddComponent<CanvasScaler>();
    GameObject* layer = MakeRect(screen, "Popups", {0, 0}, {0, 0});
    RT(layer)->anchorMin = {0, 0};
    RT(layer)->anchorMax = {1, 1};
    // A popup made as its own canvas (as a template might be), copied and moved under the layer
    // in one step, the way a popup manager opens it.
    GameObject* original = MakeCanvas("Popup");
    // This size counts only once the copy sits below another canvas, because a root canvas covers
    // the screen.
    RT(original)->sizeDelta = {400, 300};
    original->SetActive(false);
    GameObject* popup = Instantiate(*original);
    popup->transform()->SetParent(layer->transform(), false);
    // The copy was taken from an inactive original, so it has to be switched on itself.
    popup->SetActive(true);
    popup->transform()->localPosition = glm::vec3(0.0f);
    Refresh();
    ExpectVec(glm::vec2(popup->transform()->position()), {540, 960}, "centred in the layer");
    // 400 x 300 units at the screen's factor of 2. Applying a factor for the inner canvas as well
    // would make it larger.
    ExpectVec(RT(popup)->ScreenRect().size(), {800, 600}, "scaled once, by the outer canvas");
}
