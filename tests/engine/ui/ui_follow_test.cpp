// What the UI draws follows every change made after a frame has been drawn: a frame drawn
// after a change shows what a UI built with the change from the start shows, however deep in
// the tree the change is (the UI keeps what did not change from one pass to the next). The
// changes are ones whose outcome does not depend on an earlier layout (placing by world
// position does: before the first layout the parents are not where they will be).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Canvas > Panel (a group) > Column (a vertical layout group sized by a fitter) > three rows,
// the first with an icon; Side, a second panel with a button.
struct Ui {
    GameObject* panel;
    GameObject* column;
    GameObject* rows[3];
    GameObject* icon;
    GameObject* side;
    GameObject* button;
};

GameObject* Picture(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent->transform(), true);
    RT(go)->anchoredPosition = pos;
    RT(go)->sizeDelta = size;
    go->AddComponent<Image>()->sprite = name;
    return go;
}

Ui Build() {
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    Ui ui{};
    ui.panel = Picture(canvas, "panel", {0, 100}, {300, 500});
    ui.panel->AddComponent<CanvasGroup>();
    ui.column = GameObject::Create("Column", ui.panel->transform(), true);
    RT(ui.column)->anchorMin = RT(ui.column)->anchorMax = {0.5f, 1.0f};
    RT(ui.column)->pivot = {0.5f, 1.0f};
    RT(ui.column)->sizeDelta = {200, 10};
    auto* group = ui.column->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childControlHeight = true;
    ui.column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        ui.rows[i] = Picture(ui.column, "row" + std::to_string(i), {0, 0}, {200, 40});
        ui.rows[i]->AddComponent<LayoutElement>()->preferredHeight = 40.0f + 10.0f * float(i);
    }
    ui.icon = Picture(ui.rows[0], "icon", {-50, 0}, {20, 20});
    ui.side = Picture(canvas, "side", {-200, -300}, {100, 100});
    ui.button = Picture(ui.side, "button", {0, 0}, {60, 30});
    ui.button->AddComponent<Button>();
    return ui;
}

std::string Describe(const UiItem& item) {
    if (item.kind != UiItem::Kind::Quad) return "text";
    const UiQuad& q = item.quad;
    char line[256];
    std::snprintf(line, sizeof line, "%s at %.3f,%.3f size %.3f,%.3f rot %.3f rgba %.3f %.3f %.3f %.3f", q.picture.c_str(),
                  q.min.x, q.min.y, q.size.x, q.size.y, q.rotation, q.color.r, q.color.g, q.color.b, q.color.a);
    return line;
}

// Three frames, so that layouts that take more than one pass to settle have settled.
std::vector<std::string> Drawn(Engine& engine) {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60.0f);
        out.clear();
        for (const UiItem& item : engine.Get<RenderService>().Build().ui) out.push_back(Describe(item));
    }
    return out;
}

struct Case {
    const char* change;
    std::function<void(Ui&)> apply;
};

}  // namespace

TEST(UiFollowsChanges, AFrameAfterAChangeDrawsWhatAUiBuiltWithItDraws) {
    const Case cases[] = {
        {"the panel moves", [](Ui& ui) { RT(ui.panel)->anchoredPosition += glm::vec2(30, -20); }},
        {"the panel is scaled", [](Ui& ui) { ui.panel->transform()->localScale = {2, 2, 1}; }},
        {"the panel is rotated", [](Ui& ui) { ui.panel->transform()->SetLocalEulerAngles({0, 0, 30}); }},
        {"the canvas is scaled (a new screen size)", [](Ui&) { Screen::SetSize(1080, 1920); }},
        {"a row deep in the column wants more height", [](Ui& ui) { ui.rows[0]->GetComponent<LayoutElement>()->preferredHeight = 90; }},
        {"a row is left out of the layout and placed by hand",
         [](Ui& ui) {
             ui.rows[1]->GetComponent<LayoutElement>()->ignoreLayout = true;
             RT(ui.rows[1])->anchorMin = RT(ui.rows[1])->anchorMax = {0.5f, 0.5f};
             RT(ui.rows[1])->anchoredPosition = {0, 0};
             RT(ui.rows[1])->sizeDelta = {80, 80};
         }},
        {"a row is switched off", [](Ui& ui) { ui.rows[0]->SetActive(false); }},
        {"a row's picture is switched off", [](Ui& ui) { ui.rows[2]->GetComponent<Image>()->SetEnabled(false); }},
        {"a row moves to the end", [](Ui& ui) { ui.rows[0]->transform()->SetAsLastSibling(); }},
        {"the icon moves to another row", [](Ui& ui) { ui.icon->transform()->SetParent(ui.rows[2]->transform(), false); }},
        {"the icon moves to the other panel", [](Ui& ui) { ui.icon->transform()->SetParent(ui.side->transform(), false); }},
        {"the icon is anchored elsewhere", [](Ui& ui) { RT(ui.icon)->anchorMin = RT(ui.icon)->anchorMax = {1, 1}; }},
        {"the column's spacing grows", [](Ui& ui) { ui.column->GetComponent<VerticalLayoutGroup>()->spacing = 25; }},
        {"the panel's group fades", [](Ui& ui) { ui.panel->GetComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"the side's button turns inert", [](Ui& ui) { ui.button->GetComponent<Button>()->interactable = false; }},
        {"a group above the button makes it inert", [](Ui& ui) { ui.side->AddComponent<CanvasGroup>()->interactable = false; }},
        {"the column is destroyed", [](Ui& ui) { DestroyImmediate(ui.column); }},
        {"a row is added", [](Ui& ui) { Picture(ui.column, "new row", {0, 0}, {200, 40}); }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> changed, fresh;
        {
            Engine engine;
            Ui ui = Build();
            Drawn(engine);
            c.apply(ui);
            changed = Drawn(engine);
        }
        {
            Engine engine;
            Ui ui = Build();
            c.apply(ui);
            fresh = Drawn(engine);
        }
        EXPECT_EQ(changed, fresh) << "after: " << c.change;
    }
}
