#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
}

Rect ScreenBox(const glm::mat4& world, const Rect& r) {
    glm::vec2 pts[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2& p : pts) {
        glm::vec2 s(world * glm::vec4(p, 0.0f, 1.0f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    glm::vec2 lo = glm::max(a.min(), b.min());
    glm::vec2 hi = glm::min(a.max(), b.max());
    glm::vec2 size = glm::max(hi - lo, glm::vec2(0.0f));
    return {lo.x, lo.y, size.x, size.y};
}

// Bit for bit, so that a matrix made from equal inputs is the matrix made before (-0 and 0, NaN).
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Numbers of UI passes, unique in the process.
std::uint64_t NextPass() {
    static std::uint64_t last = 0;
    return ++last;
}

// Versions of world matrices, unique in the process: equal versions mean the same matrix.
std::uint64_t NextWorldVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
// Clips a UiQuad or UiText to the masks' screen rectangle.
template <typename Item>
void ClipTo(Item& item, const Rect& clip) {
    item.clipped = true;
    item.clipMin = clip.min();
    item.clipMax = clip.max();
}
}  // namespace

UiSystem::UiSystem() : EngineService(ServiceOrder::UiLayout), engine_(&Engine::Current()) {
    // The event system needs Input and this service; making them now keeps construction from
    // looping.
    engine_->Get<Input>();
    engine_->Get<EventSystem>();
    engine_->Get<RenderService>().AddContributor(RenderService::Ui, [this](DrawList& list) { Emit(list); });
}

void UiSystem::Step(TickPhase phase) {
    // At the start of the frame, after the SDK callbacks, so Start hooks read current positions;
    // at Draw without a renderer (nothing calls Emit then), so headless runs stay in step too.
    if (phase == TickPhase::SdkEvents) Refresh();
    if (phase == TickPhase::Draw && !engine_->Get<RenderService>().renderer()) Refresh();
}

void UiSystem::FindCanvases(GameObject& go, std::vector<Canvas*>& out) const {
    if (Canvas* c = go.GetComponent<Canvas>()) {
        out.push_back(c);
        return;
    }
    for (const auto& child : go.children()) FindCanvases(*child, out);
}

const std::vector<UiSystem::CanvasRef>& UiSystem::RootCanvases() {
    // The walk over every object is cached until the hierarchy changes, and with it each
    // canvas's scaler.
    if (canvasVersion_ != engine_->structureVersion()) {
        std::vector<Canvas*> found;
        for (Scene* s : {&engine_->activeScene(), &engine_->persistentScene()})
            for (const auto& root : s->roots()) FindCanvases(*root, found);
        rootCanvases_.clear();
        for (Canvas* c : found) rootCanvases_.push_back({c, c->GetComponent<CanvasScaler>()});
        canvasVersion_ = engine_->structureVersion();
    }
    return rootCanvases_;
}

void UiSystem::PlaceCanvas(Canvas& canvas) { PlaceCanvas(canvas, canvas.GetComponent<CanvasScaler>()); }

void UiSystem::PlaceCanvas(Canvas& canvas, CanvasScaler* scaler) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return;
    glm::vec2 screen{float(Screen::width()), float(Screen::height())};
    float scale = 1;
    if (scaler && scaler->enabled()) scale = scaler->ComputeScaleFactor(screen);
    canvas.scaleFactor_ = scale;
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = screen / scale;
    rt->anchoredPosition = screen * 0.5f;
    rt->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    rt->localScale = glm::vec3(scale, scale, 1.0f);
    rt->Reconcile(glm::vec2(0.0f), glm::vec2(0.0f));
}

void UiSystem::Layout(RectTransform& rt, glm::vec2 parentSize, glm::vec2 parentPivot) {
    GameObject& go = *rt.gameObject();
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    ScrollRect* scroll = nullptr;
    constexpr std::uint32_t kLaidOut = 1u << unsigned(UiKind::ContentSizeFitter) | 1u << unsigned(UiKind::LayoutGroup) |
                                       1u << unsigned(UiKind::ScrollRect) | 1u << unsigned(UiKind::Slider);
    if (go.HasAnyUiKindOf(kLaidOut)) {
        for (const auto& c : go.components()) {
            Component* comp = c.get();
            switch (comp->uiKind()) {
                case UiKind::ContentSizeFitter:
                    if (auto* f = static_cast<ContentSizeFitter*>(comp); f->enabled()) fitter = f;
                    break;
                case UiKind::LayoutGroup:
                    if (auto* g = static_cast<LayoutGroup*>(comp); g->enabled()) group = g;
                    break;
                case UiKind::ScrollRect:
                    if (auto* s = static_cast<ScrollRect*>(comp); s->enabled()) scroll = s;
                    break;
                case UiKind::Slider: static_cast<Slider*>(comp)->UpdateVisuals(); break;
                default: break;
            }
        }
    }
    if (fitter) fitter->Apply(rt, parentSize);
    rt.Reconcile(parentSize, parentPivot);
    glm::vec2 size = rt.RectFor(parentSize).size();
    if (group && go.activeSelf()) group->Arrange(rt, size);
    for (size_t i = 0; i < go.children().size(); ++i) {
        Transform* child = go.children()[i]->transform();
        if (child->isRect()) Layout(*static_cast<RectTransform*>(child), size, rt.pivot);
    }
    if (scroll && go.activeInHierarchy()) scroll->ClampContent();
}

void UiSystem::Collect(GameObject& go, const Walk& parent) {
    if (!go.activeSelf()) return;
    Transform* t = go.transform();
    if (!t->isRect()) return;  // a non-UI object below a canvas: neither it nor its subtree draws
    auto& rt = *static_cast<RectTransform*>(t);
    Walk here = parent;
    RectTransform::UiWorld& w = rt.uiWorld_;
    if (w.version == 0 || w.parent != parent.worldVersion || !SameBits(w.position, rt.localPosition) ||
        !SameBits(w.rotation, rt.localRotation) || !SameBits(w.scale, rt.localScale)) {
        w.world = *parent.world * LocalMatrix(rt);
        w.position = rt.localPosition;
        w.rotation = rt.localRotation;
        w.scale = rt.localScale;
        w.parent = parent.worldVersion;
        w.version = NextWorldVersion();
    }
    here.world = &w.world;
    here.worldVersion = w.version;
    const glm::mat4& world = w.world;
    Rect rect = rt.RectFor(parent.size);
    here.size = rect.size();

    if (go.HasAnyUiKind()) {
        // Groups first, so every graphic of the object gets the alpha of all its groups.
        bool mask = false, graphics = false;
        for (const auto& c : go.components()) {
            Component* comp = c.get();
            switch (comp->uiKind()) {
                case UiKind::CanvasGroup:
                    if (auto* g = static_cast<CanvasGroup*>(comp); g->enabled()) {
                        here.alpha = (g->ignoreParentGroups ? 1.0f : here.alpha) * g->alpha;
                        here.blocks = (g->ignoreParentGroups || here.blocks) && g->blocksRaycasts;
                    }
                    break;
                case UiKind::Button:
                    if (auto* b = static_cast<Button*>(comp); b->enabled() && b->targetGraphic) {
                        Graphic* target = b->targetGraphic.Get();
                        target->tintPass_ = pass_;
                        target->passTint_ = b->CurrentTint();
                        tinted_ = true;
                    }
                    break;
                case UiKind::Graphic: graphics = true; break;
                case UiKind::RectMask2D: mask = mask || static_cast<RectMask2D*>(comp)->enabled(); break;
                default: break;
            }
        }
        if (graphics) {
            for (const auto& c : go.components()) {
                if (c->uiKind() != UiKind::Graphic) continue;
                auto* gr = static_cast<Graphic*>(c.get());
                if (!gr->enabled()) continue;
                // The entries of the last pass are overwritten in place: the handle is only
                // copied when the widget at this place changed.
                if (entryCount_ == entries_.size()) entries_.emplace_back();
                Entry& e = entries_[entryCount_++];
                if (e.graphic.Get() != gr) e.graphic = gr;
                if (e.worldVersion != here.worldVersion) {
                    e.world = world;
                    e.worldVersion = here.worldVersion;
                    e.inverted = false;  // the inverse of an unchanged matrix is kept
                }
                e.rect = rect;
                e.alpha = here.alpha;
                e.tint = Color::White();
                e.blocks = here.blocks;
                e.clip = parent.clip;
                e.sortOrder = here.sortOrder;
            }
        }
        if (mask) {
            Rect screen = ScreenBox(world, rect);
            if (parent.clip >= 0) screen = Intersect(screen, clips_[size_t(parent.clip)].screen);
            clips_.push_back({glm::inverse(world), rect, parent.clip, screen});
            here.clip = int(clips_.size()) - 1;
        }
    }
    for (size_t i = 0; i < go.children().size(); ++i) Collect(*go.children()[i], here);
}

void UiSystem::Refresh() {
    // Plain pointers for this pass: the cache may be remade by code the layout calls.
    std::vector<std::pair<Canvas*, CanvasScaler*>> canvases;
    canvases.reserve(RootCanvases().size());
    for (const CanvasRef& ref : RootCanvases())
        if (Canvas* c = ref.canvas.Get()) canvases.emplace_back(c, ref.scaler.Get());
    for (auto [c, scaler] : canvases) {
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        PlaceCanvas(*c, scaler);
        glm::vec2 size = rt->sizeDelta;
        GameObject& go = *c->gameObject();
        for (size_t i = 0; i < go.children().size(); ++i) {
            Transform* child = go.children()[i]->transform();
            if (child->isRect()) Layout(*static_cast<RectTransform*>(child), size, rt->pivot);
        }
    }

    entryCount_ = 0;
    clips_.clear();
    pass_ = NextPass();
    tinted_ = false;
    std::vector<Canvas*> drawn;
    drawn.reserve(canvases.size());
    for (const auto& entry : canvases)
        if (Canvas* c = entry.first; c->isActiveAndEnabled() && c->rectTransform()) drawn.push_back(c);
    std::stable_sort(drawn.begin(), drawn.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : drawn) {
        // The parent's matrix gets a new version whenever it differs from the last pass's.
        Transform* parent = c->transform()->parent();
        glm::mat4 parentWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
        if (c->parentWorldVersion_ == 0 || !SameBits(parentWorld, c->parentWorld_)) {
            c->parentWorld_ = parentWorld;
            c->parentWorldVersion_ = NextWorldVersion();
        }
        Walk root{&c->parentWorld_, c->parentWorldVersion_, glm::vec2(0.0f), 1.0f, true, -1, c->sortOrder};
        Collect(*c->gameObject(), root);
    }
    entries_.resize(entryCount_);
    // The buttons' tints, which the walk left on their graphics (the last one for a graphic).
    if (tinted_) {
        for (Entry& e : entries_)
            if (const Graphic* g = e.graphic.Get(); g && g->tintPass_ == pass_) e.tint = g->passTint_;
    }
}

bool UiSystem::InsideClips(int clip, glm::vec2 p) const {
    for (int i = clip; i >= 0; i = clips_[size_t(i)].parent) {
        const Clip& c = clips_[size_t(i)];
        if (!c.rect.Contains(glm::vec2(c.inverse * glm::vec4(p, 0.0f, 1.0f)))) return false;
    }
    return true;
}

std::vector<RaycastResult> UiSystem::Raycast(glm::vec2 p) const {
    std::vector<RaycastResult> hits;
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        Graphic* g = e.graphic.Get();
        if (!g || !g->raycastTarget || !e.blocks) continue;
        if (!e.inverted) {
            e.inverse = glm::inverse(e.world);
            e.inverted = true;
        }
        if (!e.rect.Contains(glm::vec2(e.inverse * glm::vec4(p, 0.0f, 1.0f)))) continue;
        if (!InsideClips(e.clip, p)) continue;
        hits.push_back({g->gameObject(), g, p, e.sortOrder, int(i)});
    }
    return hits;
}

GraphicPlacement UiSystem::Placement(const Entry& e) const {
    GraphicPlacement at;
    glm::vec2 axisX(e.world[0]), axisY(e.world[1]);
    glm::vec2 scale(glm::length(axisX), glm::length(axisY));
    glm::vec2 origin(e.world[3]);
    at.size = e.rect.size() * scale;
    at.min = origin + e.rect.min() * scale;
    at.pivot = glm::vec2(e.rect.width != 0 ? -e.rect.x / e.rect.width : 0.5f, e.rect.height != 0 ? -e.rect.y / e.rect.height : 0.5f);
    at.rotation = glm::degrees(std::atan2(axisX.y, axisX.x));
    at.scale = scale.y;
    at.alpha = e.alpha;
    at.tint = e.tint;
    return at;
}

void UiSystem::Emit(DrawList& list) {
    Refresh();
    for (const Entry& e : entries_) {
        Graphic* g = e.graphic.Get();
        if (!g) continue;
        if (e.alpha * g->color.a * e.tint.a <= 0.0f) continue;
        if (e.clip < 0) {
            g->Emit(list, Placement(e));
            continue;
        }
        const Rect& clip = clips_[size_t(e.clip)].screen;
        if (!Overlaps(ScreenBox(e.world, e.rect), clip)) continue;  // wholly outside its masks
        size_t first = list.ui.size();
        g->Emit(list, Placement(e));
        for (size_t i = first; i < list.ui.size(); ++i) {
            UiItem& item = list.ui[i];
            if (item.kind == UiItem::Kind::Quad) ClipTo(item.quad, clip);
            else ClipTo(item.text, clip);
        }
    }
}

}  // namespace engine
