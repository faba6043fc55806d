// Widgets as drawn: the slider's clamp and fill, draw order and group opacity in the draw
// list, text sizes, button tints, and the picture registry.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "UiTestWorld.h"
#include "tests/support/InputDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Pictures.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

using Widgets = UiTestWorld;

// Each value must reach three places: the slider's own value, the right anchor of the fill rect
// and the fill amount of the image. Values outside 0 to 1 are clamped and NaN becomes 0. NaN needs
// its own case because every ordered comparison with it is false, so a plain clamp can let it
// through.
TEST_F(Widgets, SliderClampsAndItsFillFollows) {
    GameObject* canvas = MakeCanvas();
    GameObject* gauge = MakeRect(canvas, "Gauge", {0, 0}, {200, 20});
    GameObject* fill = MakeImage(gauge, "Fill", {0, 0}, {0, 0});
    // Anchors from corner to corner with a zero size make the fill cover the whole gauge, so
    // moving anchorMax.x alone sets its width.
    RT(fill)->anchorMin = {0, 0};
    RT(fill)->anchorMax = {1, 1};
    auto* slider = gauge->AddComponent<Slider>();
    slider->fillRect = RT(fill);
    slider->fillImage = fill->GetComponent<Image>();
    struct {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.9f, 0.9f}};
    // The order of the cases matters: 0.9 comes last because the width check after the loop relies
    // on it. It also shows that the slider recovers after NaN.
    for (auto c : cases) {
        slider->SetValue(c.in);
        EXPECT_FLOAT_EQ(slider->value(), c.out) << "in " << c.in;
        EXPECT_FLOAT_EQ(RT(fill)->anchorMax.x, c.out);
        EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount, c.out);
    }
    Refresh();
    // The gauge is 200 wide and the last value was 0.9, so the fill is 200 * 0.9 = 180.
    EXPECT_NEAR(RT(fill)->ScreenRect().width, 180, 1e-3f);
}

// Top is created first but has the higher sort order, so its image must come out last. Of the five
// widgets, Hidden is inactive and Clear has zero alpha, which leaves Panel, Label and Over, in
// that order.
TEST_F(Widgets, DrawListFollowsHierarchyAndSortOrderWithGroupOpacity) {
    LogCapture log;
    GameObject* top = MakeCanvas("Top", 1);
    GameObject* base = MakeCanvas("Base", 0);
    GameObject* panel = MakeImage(base, "Panel", {0, 0}, {300, 300});
    // The unknown name does not drop the quad: it stays in the list under that name, and a warning
    // is logged.
    panel->GetComponent<Image>()->sprite = "no_such_picture";
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* label = MakeRect(panel, "Label", {0, 0}, {200, 40});
    auto* text = label->AddComponent<Text>();
    text->text = "1.23a";
    label->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* hidden = MakeImage(base, "Hidden");
    hidden->SetActive(false);
    GameObject* clear = MakeImage(base, "Clear");
    clear->GetComponent<Image>()->color = Color::Clear();
    MakeImage(top, "Over")->GetComponent<Image>()->color = Color{1, 0, 0, 1};

    const DrawList& list = engine.Get<RenderService>().Build();
    ASSERT_EQ(list.ui.size(), 3u) << "inactive and fully transparent widgets draw nothing";
    EXPECT_EQ(list.ui[0].kind, UiItem::Kind::Quad);
    EXPECT_EQ(list.ui[0].quad.picture, "no_such_picture");
    EXPECT_FLOAT_EQ(list.ui[0].quad.color.a, 0.5f);
    // A 300 by 300 panel centred on (270, 480) has its lower corner at 270 - 150 = 120 and 480 -
    // 150 = 330.
    EXPECT_EQ(list.ui[0].quad.min, glm::vec2(120, 330));
    EXPECT_EQ(list.ui[0].quad.size, glm::vec2(300, 300));
    EXPECT_EQ(list.ui[1].kind, UiItem::Kind::Text);
    EXPECT_EQ(list.ui[1].text.text, "1.23a");
    // Nested groups multiply: 0.5 from the panel's group times 0.5 from the label's own gives
    // 0.25.
    EXPECT_FLOAT_EQ(list.ui[1].text.color.a, 0.25f);
    EXPECT_EQ(list.ui[2].quad.color, (Color{1, 0, 0, 1})) << "the higher canvas draws last";
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "\"no_such_picture\""), 1) << "an unknown picture is reported once";
    // A second build meets the same unknown name, and the count must stay at one; otherwise the
    // warning would repeat with each frame.
    engine.Get<RenderService>().Build();
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "\"no_such_picture\""), 1);
}

// On this 1080 by 1920 screen the scaler works out to a factor of 2, so font size, rect size and
// offset from the centre all double while the angle stays the same.
TEST_F(Widgets, CanvasScaleReachesSizesFontsAndRotation) {
    Screen::SetSize(1080, 1920);
    GameObject* canvas = MakeCanvas();
    canvas->AddComponent<CanvasScaler>();
    GameObject* label = MakeRect(canvas, "Label", {0, 0}, {100, 50});
    label->AddComponent<Text>()->text = "x";
    label->GetComponent<Text>()->fontSize = 30;
    GameObject* arrow = MakeImage(canvas, "Arrow", {0, 100}, {20, 40});
    arrow->transform()->SetLocalEulerAngles({0, 0, 90});
    const DrawList& list = engine.Get<RenderService>().Build();
    ASSERT_EQ(list.ui.size(), 2u);
    EXPECT_FLOAT_EQ(list.ui[0].text.fontSize, 60);
    EXPECT_EQ(list.ui[0].text.size, glm::vec2(200, 100));
    const UiQuad& q = list.ui[1].quad;
    EXPECT_NEAR(q.rotation, 90, 1e-3f);
    // The size is the one before rotation: 20 * 2 = 40 wide, although a turn of 90 degrees makes
    // the arrow look 80 wide on screen.
    EXPECT_NEAR(q.size.x, 40, 1e-3f);
    // min is the corner of the unrotated quad, so adding pivot * size gives the point it turns
    // about: the screen centre (540, 960) moved up by 100 * 2.
    EXPECT_NEAR(q.min.x + q.pivot.x * q.size.x, 540, 1e-3f) << "rotates about its pivot at the screen point";
    EXPECT_NEAR(q.min.y + q.pivot.y * q.size.y, 960 + 200, 1e-3f);
}

TEST_F(Widgets, ButtonsTintTheirGraphicByState) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage(canvas, "Button");
    auto* button = go->AddComponent<Button>();
    // Builds a new list on each call, so every check sees the button's current state. The colour
    // is returned by value and does not refer into the list; at() throws if nothing was drawn.
    auto tint = [&] { return engine.Get<RenderService>().Build().ui.at(0).quad.color; };
    EXPECT_EQ(tint(), Color::White());
    InputDriver input(engine);
    input.TouchDown({270, 480});
    EXPECT_EQ(tint(), button->pressedColor);
    input.TouchUp();
    EXPECT_EQ(tint(), Color::White());
    // The flag is set directly with no input event, and the next build must already show the
    // disabled colour.
    button->interactable = false;
    EXPECT_EQ(tint(), button->disabledColor);
}

TEST_F(Widgets, TextPreferredSizeUsesTheMeasureAndWraps) {
    GameObject* canvas = MakeCanvas();
    GameObject* label = MakeRect(canvas, "Label", {0, 0}, {100, 40});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 20;  // the default measure: 11 px per character, lines 24 px high
    text->text = "abcd\nabcdefghij";
    // The longest line has 10 characters, and 10 * 11 = 110. This width ignores the 100 units of
    // the rect.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 110);
    // A negative width means no limit, so only the line break in the text counts: 2 * 24 = 48.
    EXPECT_FLOAT_EQ(text->PreferredSize(-1).y, 48);
    // Nine characters take 99 and fit, the tenth would make 110, so the second line splits and
    // there are three lines: 3 * 24 = 72.
    EXPECT_FLOAT_EQ(text->preferredHeight(), 72) << "the long line wraps into two in 100 units";
    text->wrap = false;
    EXPECT_FLOAT_EQ(text->preferredHeight(), 48);
}

TEST(PicturesTest, SvgSizesAndTheAssetsFolder) {
    // The cases cover plain width and height, a viewBox alone, a px suffix with single quotes,
    // percentages that fall back to the viewBox, and stroke-width, which must not be taken for
    // width.
    struct {
        const char* svg;
        float w, h;
    } cases[] = {
        {R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">)", 64, 48},
        {R"(<svg viewBox="0 0 120 80" xmlns="http://www.w3.org/2000/svg">)", 120, 80},
        {R"(<svg width="32px" height='16px' viewBox="0 0 1 1">)", 32, 16},
        {R"(<svg width="100%" height="100%" viewBox="0,0,10,20">)", 10, 20},
        {R"(<svg stroke-width="3" viewBox="0 0 5 6">)", 5, 6},
    };
    for (auto c : cases) {
        auto size = Pictures::ParseSvgSize(c.svg);
        // Stops before the dereference below when no size was found.
        ASSERT_TRUE(size) << c.svg;
        EXPECT_EQ(*size, glm::vec2(c.w, c.h)) << c.svg;
    }
    EXPECT_FALSE(Pictures::ParseSvgSize("<svg>"));
    EXPECT_FALSE(Pictures::ParseSvgSize("not a picture"));

    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("idlepark_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "icons");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the folder is loaded.
    std::ofstream(dir / "uitest_coin.svg") << R"(<svg width="40" height="40"></svg>)";
    std::ofstream(dir / "icons" / "uitest_heart.svg") << R"(<svg viewBox="0 0 30 20"></svg>)";
    std::ofstream(dir / "uitest_notes.txt") << "not a picture";
    EXPECT_EQ(Pictures::LoadFolder(dir), 2);
    EXPECT_EQ(Pictures::Size("uitest_coin"), glm::vec2(40, 40));
    // A picture's key is its path below the loaded folder, without the extension.
    EXPECT_EQ(Pictures::Size("icons/uitest_heart"), glm::vec2(30, 20));
    EXPECT_EQ(Pictures::File("uitest_coin"), dir / "uitest_coin.svg");
    EXPECT_FALSE(Pictures::Has("uitest_notes"));

    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* icon = GameObject::Create("Icon", canvas->transform(), true);
    auto* image = icon->AddComponent<Image>();
    image->sprite = "icons/uitest_heart";
    // Takes the size from the registry: the heart's viewBox is 30 by 20, and that becomes the
    // sizeDelta.
    image->SetNativeSize();
    EXPECT_EQ(static_cast<RectTransform*>(icon->transform())->sizeDelta, glm::vec2(30, 20));

    // The registry is static and outlives this test, so the temporary entries have to go before
    // their files do.
    Pictures::Clear();
    std::filesystem::remove_all(dir);
    // The assets' own pictures come back on the next use.
    if (std::filesystem::exists(Resources::Root() / "pictures" / "coin.svg")) {
        EXPECT_TRUE(Pictures::Has("coin"));
    }
    EXPECT_FALSE(Pictures::Has("uitest_coin"));
}
