// The main screen's layout on phones of several shapes, on a tablet-like square and in a
// landscape window: everything on the screen, no widget over another, every text inside its
// rect with the widest values the game shows, measured as the app's font draws them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/DejaVuMeasurer.h"
#include "tests/support/MainSceneWorld.h"

namespace {

// `shape` becomes the tail of the test's name through the naming lambda at the end, so it must be
// unique among the cases and made of letters, digits and underscores, as gtest demands.
struct ScreenCase {
    int width, height;
    const char* shape;
};

class LayoutTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    // The measurer goes in before the first frame, and the title is dismissed before the screen is
    // resized. The forced canvas update comes last, so the tests read rects worked out for the
    // case's size. If loading fails, the assertion ends SetUp and gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.engine.Get<engine::RenderService>().SetTextMeasurer(&measurer);
        world.Frame();
        world.DismissTitle();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Canvas::ForceUpdateCanvases();
    }
    // `measurer` is declared after `world` and so is destroyed before it. The service holds a
    // plain pointer to it, which has to be cleared while both still exist.
    void TearDown() override { world.engine.Get<engine::RenderService>().SetTextMeasurer(nullptr); }

    // The cast is unchecked, so the path must name a widget whose transform is a RectTransform.
    engine::RectTransform* RectOf(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? static_cast<engine::RectTransform*>(go->transform()) : nullptr;
    }
    engine::Rect ScreenRect(const std::string& path) { return RectOf(path)->ScreenRect(); }
    // Rects that merely touch, or cross by up to 0.01, count as apart. With a at x 0 and width 100
    // and b at x 100, 100.01 < 100 is false, so there is no overlap. All four comparisons must
    // hold, as rects side by side may still share a range of y.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        const float eps = 0.01f;
        return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y + eps < b.y + b.height &&
               b.y + eps < a.y + a.height;
    }
    // Compares every pair once, so ten paths make 45 checks. A list must not hold a widget
    // together with its own child, since a child lying inside its parent would be reported.
    void ExpectApart(const std::vector<std::string>& paths) {
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j)
                EXPECT_FALSE(Overlap(ScreenRect(paths[i]), ScreenRect(paths[j]))) << paths[i] << " and " << paths[j];
    }
    // Sets the string alone; call ForceUpdateCanvases after the last change and before reading any
    // rect.
    void SetText(const std::string& path, const std::string& text) {
        world.Find(path)->GetComponent<engine::Text>()->text = text;
    }

    MainSceneWorld world;
    DejaVuMeasurer measurer;
};

}  // namespace

TEST_P(LayoutTest, EverythingIsOnScreenAndApartAndEveryTextFits) {
    const ScreenCase screen = GetParam();
    std::vector<std::string> widgets = {"Canvas/Main/Top", "Canvas/Main/Upgrade", "Canvas/Main/Bottom"};
    const char* cells[] = {"Build", "Shop", "Spin", "Animals", "Settings"};
    for (const char* cell : cells) {
        widgets.push_back(std::string("Canvas/Main/Bottom/") + cell + "/Button");
        widgets.push_back(std::string("Canvas/Main/Bottom/") + cell + "/Label");
    }
    // The near edges must not be negative at all, while the far edges may pass the screen's size
    // by 0.01 for float rounding.
    for (const std::string& path : widgets) {
        engine::Rect r = ScreenRect(path);
        EXPECT_GE(r.x, 0.0f) << path;
        EXPECT_GE(r.y, 0.0f) << path;
        EXPECT_LE(r.x + r.width, float(screen.width) + 0.01f) << path;
        EXPECT_LE(r.y + r.height, float(screen.height) + 0.01f) << path;
    }
    ExpectApart({"Canvas/Main/Top", "Canvas/Main/Upgrade", "Canvas/Main/Bottom"});
    ExpectApart({"Canvas/Main/Top/Coin", "Canvas/Main/Top/Heart", "Canvas/Main/Top/Jewel"});
    for (const char* pill : {"Coin", "Heart", "Jewel"})
        ExpectApart({std::string("Canvas/Main/Top/") + pill + "/Icon", std::string("Canvas/Main/Top/") + pill + "/Amount"});
    ExpectApart({"Canvas/Main/Upgrade/Animal", "Canvas/Main/Upgrade/Info", "Canvas/Main/Upgrade/UpgradeButton"});
    ExpectApart({"Canvas/Main/Upgrade/Info/Name", "Canvas/Main/Upgrade/Info/LevelCaption", "Canvas/Main/Upgrade/Info/Income"});
    // The level number is checked against its caption alone, apart from the list above.
    ExpectApart({"Canvas/Main/Upgrade/Info/LevelCaption", "Canvas/Main/Upgrade/Info/Level"});
    ExpectApart({"Canvas/Main/Upgrade/Info/IncomeIcon", "Canvas/Main/Upgrade/Info/Income"});
    ExpectApart({"Canvas/Main/Upgrade/UpgradeButton/Caption", "Canvas/Main/Upgrade/UpgradeButton/Price"});
    ExpectApart({"Canvas/Main/Upgrade/UpgradeButton/HeartIcon", "Canvas/Main/Upgrade/UpgradeButton/Price"});
    // The ten parts go into one list, so a label is also checked against the buttons and labels of
    // the neighbouring cells.
    std::vector<std::string> cellParts;
    for (const char* cell : cells) {
        cellParts.push_back(std::string("Canvas/Main/Bottom/") + cell + "/Button");
        cellParts.push_back(std::string("Canvas/Main/Bottom/") + cell + "/Label");
    }
    ExpectApart(cellParts);

    // The widest values: seven-character money texts, the longest habitat name, a six-digit price.
    for (const char* pill : {"Coin", "Heart", "Jewel"}) SetText(std::string("Canvas/Main/Top/") + pill + "/Amount", "999.99a");
    SetText("Canvas/Main/Upgrade/Info/Name", "Golden Savanna");
    SetText("Canvas/Main/Upgrade/Info/Level", "999");
    SetText("Canvas/Main/Upgrade/Info/Income", "999.99a");
    SetText("Canvas/Main/Upgrade/UpgradeButton/Price", "999999");
    engine::Canvas::ForceUpdateCanvases();
    int texts = 0;
    world.engine.ForEachObject([&](engine::GameObject& go) {
        auto* text = go.GetComponent<engine::Text>();
        // `rfind(prefix, 0) == 0` means "starts with", which keeps the title and the other canvas
        // layers out of the count.
        if (!text || !go.activeInHierarchy() || go.Path().rfind("Canvas/Main", 0) != 0) return;
        ++texts;
        // This is the widget's own rect, not the screen rect, because the text is measured at its
        // unscaled font size.
        const engine::Rect r = static_cast<engine::RectTransform*>(go.transform())->rect();
        const glm::vec2 size = measurer.Measure(text->text, float(text->fontSize), text->bold);
        EXPECT_LE(size.x, r.width) << go.Path() << " \"" << text->text << "\"";
        EXPECT_LE(size.y, r.height + 0.01f) << go.Path() << " \"" << text->text << "\"";
    }, false);
    // Three amounts, four texts in the info block, two on the upgrade button and five cell labels
    // make 14. Without the count, a renamed or hidden branch would let the loop pass with nothing
    // measured.
    EXPECT_EQ(texts, 14);
}

TEST_P(LayoutTest, TheTitleFitsTheScreen) {
    // The title is shown again as at start.
    world.Find("Canvas/Title")->SetActive(true);
    // SetUp laid out the canvas with the title dismissed, so it needs another pass now that the
    // title is on.
    engine::Canvas::ForceUpdateCanvases();
    for (const char* path : {"Canvas/Title/Logo", "Canvas/Title/Tap"}) {
        engine::Rect r = ScreenRect(path);
        EXPECT_GE(r.x, 0.0f) << path;
        EXPECT_GE(r.y, 0.0f) << path;
        EXPECT_LE(r.x + r.width, float(GetParam().width) + 0.01f) << path;
        EXPECT_LE(r.y + r.height, float(GetParam().height) + 0.01f) << path;
    }
    ExpectApart({"Canvas/Title/Logo", "Canvas/Title/Tap"});
}

// Each test above runs once per case, under names such as
// Screens/LayoutTest.TheTitleFitsTheScreen/square. The first three share the 9:16 shape and differ
// only in size, which tests scaling; the others change the proportions.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(ScreenCase{540, 960, "reference"}, ScreenCase{360, 640, "small"},
                                           ScreenCase{1080, 1920, "full_hd"}, ScreenCase{1080, 2340, "tall_phone"},
                                           ScreenCase{800, 800, "square"}, ScreenCase{960, 540, "landscape"},
                                           ScreenCase{1280, 720, "landscape_hd"}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.shape); });
