// The UI passes as the frame runs them (flat walks, the widget record made only for ray casts
// and drawing, the event system's pass left out when nothing can have changed) against the
// reference walks of UiSystem::SetFullRefresh(true): one scripted scene run both ways must give
// the same values bit for bit, read between frames, inside Update and Start hooks, and in the
// widgets hit (on and about every rect's edges too) and drawn (with their tints). The script
// writes layout fields directly, moves rects by world position, adds, copies, destroys,
// re-parents, re-orders and switches objects on and off, drives a slider, a layout group with a
// fitter and a scroll list, taps, and resizes the screen.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/InputDriver.h"

using namespace engine;

namespace {

RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A behaviour that runs the script's code in its hooks.
class Hooks : public Behaviour {
public:
    std::function<void()> onStart, onUpdate;
    void Start() override {
        if (onStart) onStart();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Writes the pointer events it gets into `log`.
class Pointer : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                public IPointerClickHandler {
public:
    std::string* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { *log += name() + " enter;"; }
    void OnPointerExit(PointerEventData&) override { *log += name() + " exit;"; }
    void OnPointerDown(PointerEventData&) override { *log += name() + " down;"; }
    void OnPointerClick(PointerEventData&) override { *log += name() + " click;"; }
};

// Every value a pass reads or writes, of every object of the scene (inactive ones too), as bytes.
class Recorder {
public:
    template <typename T>
    void Bits(const T& v) {
        out_.append(reinterpret_cast<const char*>(&v), sizeof(T));
    }
    void Text(const std::string& s) { out_ += s + '\0'; }

    void Scene(Engine& engine, const char* when) {
        Text(when);
        for (const auto& root : engine.activeScene().roots()) Object(*root);
    }
    void Object(GameObject& go) {
        Text(go.name);
        Bits(go.activeSelf());
        Transform* t = go.transform();
        Bits(t->localPosition);
        Bits(t->localRotation);
        Bits(t->localScale);
        if (t->isRect()) {
            auto* rt = static_cast<RectTransform*>(t);
            Bits(rt->anchorMin);
            Bits(rt->anchorMax);
            Bits(rt->anchoredPosition);
            Bits(rt->sizeDelta);
            Bits(rt->pivot);
            Bits(rt->rect());
            Bits(rt->localToWorldMatrix());
        }
        if (auto* image = go.GetComponent<Image>()) Bits(image->fillAmount);
        if (auto* canvas = go.GetComponent<Canvas>()) Bits(canvas->scaleFactor());
        for (const auto& child : go.children()) Object(*child);
    }
    // The widgets under a few points, on the corners and edges of every rect of the scene (and a
    // float step either side of them), and what drawing would emit.
    void Widgets(Engine& engine) {
        std::vector<glm::vec2> points = {glm::vec2(270, 480), glm::vec2(100, 800), glm::vec2(400, 200), glm::vec2(135, 700)};
        for (const auto& root : engine.activeScene().roots()) EdgePoints(*root, points);
        for (glm::vec2 p : points) {
            for (const RaycastResult& hit : EventSystem::current()->RaycastAll(p)) {
                Text(hit.gameObject ? hit.gameObject->name : "-");
                Bits(hit.sortOrder);
                Bits(hit.depth);
            }
        }
        DrawList list;
        engine.Get<UiSystem>().Emit(list);
        for (const UiItem& item : list.ui) {
            Bits(item.kind);
            if (item.kind == UiItem::Kind::Quad) {
                const UiQuad& q = item.quad;
                Text(q.picture);
                for (float f : {q.min.x, q.min.y, q.size.x, q.size.y, q.rotation, q.pivot.x, q.pivot.y, q.color.r, q.color.g,
                                q.color.b, q.color.a, q.cornerRadius, q.fillAmount, q.clipMin.x, q.clipMin.y, q.clipMax.x, q.clipMax.y})
                    Bits(f);
                Bits(q.clipped);
            } else {
                const UiText& t = item.text;
                Text(t.text);
                for (float f : {t.min.x, t.min.y, t.size.x, t.size.y, t.fontSize, t.color.a, t.clipMin.x, t.clipMax.y}) Bits(f);
                Bits(t.clipped);
            }
        }
    }
    std::string Take() { return std::move(out_); }
    static void EdgePoints(GameObject& go, std::vector<glm::vec2>& out) {
        if (go.transform()->isRect()) {
            glm::vec3 c[4];
            RT(&go)->GetWorldCorners(c);
            for (int i = 0; i < 4; ++i) {
                glm::vec2 a(c[i]), b(c[(i + 1) % 4]);
                for (glm::vec2 p : {a, (a + b) * 0.5f}) {
                    out.push_back(p);
                    out.push_back({std::nextafter(p.x, -1e9f), std::nextafter(p.y, -1e9f)});
                    out.push_back({std::nextafter(p.x, 1e9f), std::nextafter(p.y, 1e9f)});
                }
            }
        }
        for (const auto& child : go.children()) EdgePoints(*child, out);
    }

private:
    std::string out_;
};

// The scripted scene, run for `frames` frames; one record per frame.
std::vector<std::string> RunScene(bool fullRefresh, int frames) {
    Engine engine;  // a 540 x 960 screen
    engine.Get<UiSystem>().SetFullRefresh(fullRefresh);
    InputDriver input(engine);
    Recorder rec;

    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    GameObject* overlay = GameObject::Create("Overlay", nullptr, true);
    overlay->AddComponent<Canvas>()->sortOrder = 5;

    auto rect = [](GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent->transform(), true);
        RT(go)->anchoredPosition = pos;
        RT(go)->sizeDelta = size;
        return go;
    };
    auto image = [&](GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = rect(parent, name, pos, size);
        go->AddComponent<Image>();
        return go;
    };

    // A stretched panel with a corner badge, a button in a group, and a tilted, scaled card.
    GameObject* panel = image(canvasGo, "Panel", {0, 0}, {-40, -200});
    RT(panel)->anchorMin = {0, 0};
    RT(panel)->anchorMax = {1, 1};
    GameObject* badge = image(panel, "Badge", {-10, -10}, {60, 60});
    RT(badge)->anchorMin = RT(badge)->anchorMax = {1, 1};
    RT(badge)->pivot = {1, 1};
    GameObject* group = rect(panel, "Group", {0, 200}, {300, 120});
    group->AddComponent<CanvasGroup>()->alpha = 0.75f;
    GameObject* button = image(group, "Button", {0, 0}, {200, 80});
    button->AddComponent<Button>();
    GameObject* card = image(panel, "Card", {-120, -250}, {140, 90});
    card->transform()->localRotation = QuatFromEuler({0, 0, 20});
    card->transform()->localScale = {1.25f, 0.8f, 1};
    const Ref<GameObject> cardRef(card);  // destroyed on the way

    // A column of rows sized by a fitter, with a label that grows.
    GameObject* column = rect(panel, "Column", {150, 100}, {180, 0});
    auto* vertical = column->AddComponent<VerticalLayoutGroup>();
    vertical->spacing = 6;
    vertical->childControlHeight = true;
    column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) image(column, ("Row" + std::to_string(i)).c_str(), {0, 0}, {180, 30 + 10.0f * float(i)});
    GameObject* label = rect(column, "Label", {0, 0}, {180, 20});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "12";

    // A gauge with fill and handle.
    GameObject* gauge = rect(panel, "Gauge", {0, -120}, {240, 24});
    GameObject* fill = image(gauge, "Fill", {0, 0}, {0, 0});
    RT(fill)->anchorMin = {0, 0};
    RT(fill)->anchorMax = {1, 1};
    GameObject* handle = image(gauge, "Handle", {0, 0}, {12, 30});
    auto* slider = gauge->AddComponent<Slider>();
    slider->fillRect = RT(fill);
    slider->fillImage = fill->GetComponent<Image>();
    slider->handleRect = RT(handle);

    // A masked scroll list.
    GameObject* view = image(panel, "View", {-100, 50}, {200, 240});
    view->AddComponent<RectMask2D>();
    GameObject* content = rect(view, "Content", {0, 0}, {0, 600});
    RT(content)->anchorMin = {0, 1};
    RT(content)->anchorMax = {1, 1};
    RT(content)->pivot = {0.5f, 1};
    for (int i = 0; i < 6; ++i) image(content, ("Cell" + std::to_string(i)).c_str(), {0, -50 - 100.0f * float(i)}, {180, 90});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RT(content);
    scroll->viewport = RT(view);

    // Switched off from the start; an icon on the overlay that follows a point; a template.
    GameObject* hidden = image(panel, "Hidden", {30, 30}, {50, 50});
    image(hidden, "HiddenChild", {5, 5}, {20, 20});
    hidden->SetActive(false);
    GameObject* icon = image(overlay, "Icon", {0, 0}, {76, 76});
    RT(icon)->pivot = {0.5f, 0};
    GameObject* plain = GameObject::Create("Plain", panel->transform());  // not a rect: not walked
    image(plain, "UnderPlain", {0, 0}, {10, 10});

    // What the event system sends to the moving icon, the button and a cell of the list, as the
    // mouse sweeps over them.
    std::string events;
    for (GameObject* go : {icon, button, RT(content)->GetChild(2)->gameObject()}) go->AddComponent<Pointer>()->log = &events;

    std::vector<std::string> records;
    int frame = 0;
    GameObject* copy = nullptr;
    auto* hooks = canvasGo->AddComponent<Hooks>();
    hooks->onUpdate = [&] {
        // Game code between the event system's pass and the drawing pass.
        rec.Scene(engine, "update");
        float t = float(frame) * 0.37f;
        icon->transform()->SetPosition({270 + 200 * std::sin(t), 480 + 300 * std::cos(t * 0.7f), 0});
        if (frame % 3 == 0) RT(button)->sizeDelta.x = 200 + float(frame % 7) * 3.5f;
        if (frame % 4 == 1) slider->SetValue(float(frame % 9) / 8.0f);
        if (frame == 33 && copy) copy->transform()->SetAsFirstSibling();
        if (frame == 41) RT(column)->GetChild(1)->gameObject()->SetActive(false);
        if (frame == 47) text->text = "1234567890 123";
        if (frame == 52) vertical->spacing = 11;
        if (frame == 58) RT(badge)->localPosition.y -= 7.25f;
    };

    for (frame = 0; frame < frames; ++frame) {
        // Game code between frames.
        if (frame % 7 == 1 && cardRef) RT(card)->anchoredPosition += glm::vec2(3, -2.5f);
        if (frame % 11 == 2) RT(badge)->anchoredPosition.x -= 1.5f;
        if (frame == 10) input.Tap({270, 680});  // on the button; two frames
        if (frame == 20) Screen::SetSize(1080, 1920);
        if (frame == 25) copy = Instantiate(*group, panel->transform());
        if (frame == 26) {
            // A behaviour that comes alive: its Start runs between the frame's first pass and the
            // event system's, and moves a rect there.
            auto* late = badge->AddComponent<Hooks>();
            late->onStart = [&] {
                rec.Scene(engine, "start");
                RT(badge)->anchoredPosition.y += 4;
            };
        }
        if (frame == 30) Destroy(card);
        if (frame == 35) button->transform()->SetParent(column->transform());
        if (frame == 38) hidden->SetActive(true);
        if (frame == 40) Screen::SetSize(720, 1280);
        if (frame == 44) copy->SetActive(false);
        if (frame == 45) panel->AddComponent<CanvasGroup>()->interactable = false;  // the buttons grey
        if (frame == 57) column->AddComponent<CanvasGroup>()->ignoreParentGroups = true;  // the moved one lights again
        if (frame == 63) panel->GetComponent<CanvasGroup>()->interactable = true;
        if (frame == 50) image(copy, "Late", {10, 10}, {30, 30});
        if (frame == 53) scroll->SetVerticalNormalizedPosition(0.25f);
        if (frame == 55) input.Drag({170, 500}, {170, 420});  // in the scroll list
        if (frame == 60) Screen::SetSize(540, 960);
        if (frame == 62) overlay->GetComponent<Canvas>()->sortOrder = -1;
        if (frame == 64) RT(content)->anchoredPosition.y = -40;  // past the top: clamped
        if (frame == 66) DestroyImmediate(hidden);
        // Onto the icon where its last move put it, or along a sweep.
        float t = float(frame) * 0.9f;
        glm::vec2 onIcon = glm::vec2(icon->transform()->position()) + glm::vec2(0, 30);
        input.MoveMouse(frame % 2 ? onIcon : glm::vec2(270 + 160 * std::sin(t), 480 + 260 * std::cos(t * 0.61f)));
        rec.Scene(engine, "frame");
        rec.Text(events);
        events.clear();
        if (frame % 5 == 0) rec.Widgets(engine);
        records.push_back(rec.Take());
    }
    return records;
}

}  // namespace

TEST(UiPasses, TheFrameShortcutsGiveTheFullPassesValuesBitForBit) {
    constexpr int kFrames = 72;
    const std::vector<std::string> full = RunScene(true, kFrames);
    const std::vector<std::string> fast = RunScene(false, kFrames);
    ASSERT_EQ(full.size(), fast.size());
    for (size_t i = 0; i < full.size(); ++i) ASSERT_TRUE(full[i] == fast[i]) << "the values differ from frame " << i << " on";
}
