#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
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
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {
// Applied right to left: scale, then rotation, then translation.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
}

// All four corners are transformed because rotation can make any of them the extreme one: a 10 by
// 10 square turned 45 degrees gets a box about 14.1 wide.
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

// Rects that don't meet give size 0, not a negative one: 0..10 and 20..30 give lo 20, hi 10, so
// width 0 at 20.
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

// Rects that only share an edge count as overlapping.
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
    // The callback captures this, so the service must outlive any use of it by the renderer.
    engine_->Get<RenderService>().AddContributor(RenderService::Ui, [this](DrawList& list) { Emit(list); });
}

void UiSystem::Step(TickPhase phase) {
    // At the start of the frame, after the SDK callbacks, so Start hooks read current positions;
    // at Draw without a renderer (nothing calls Emit then), so headless runs stay in step too.
    // Nothing reads the widget record before the next Refresh, so these passes only lay out.
    if (phase == TickPhase::SdkEvents) {
        const std::uint64_t before = LayoutChanges();
        Layout();
        quiet_ = {!fullRefresh_ && LayoutChanges() == before, engine_->time().frameCount, engine_->structureVersion(),
                  engine_->startsRun(), LayoutChanges(), Screen::width(), Screen::height()};
    }
    if (phase == TickPhase::Draw && !engine_->Get<RenderService>().renderer()) Layout();
}

void UiSystem::EventPass(bool record) {
    const Quiet& q = quiet_;
    const bool skip = q.still && q.frame == engine_->time().frameCount && q.structure == engine_->structureVersion() &&
                      q.starts == engine_->startsRun() && q.changes == LayoutChanges() && q.width == Screen::width() &&
                      q.height == Screen::height() && !engine_->Get<Input>().hasSource();
    if (!skip) Layout();
    if (record && !fullRefresh_) CollectPass();
}

void UiSystem::FindCanvases(GameObject& go, std::vector<Canvas*>& out) const {
    // The object's kinds tell without a cast whether it has a canvas (most have none).
    if (go.HasUiKind(UiKind::Canvas))
        if (Canvas* c = go.GetComponent<Canvas>()) {
            out.push_back(c);
            return;
        }
    for (const auto& child : go.children()) FindCanvases(*child, out);
}

const std::vector<UiSystem::CanvasRef>& UiSystem::RootCanvases() {
    // The walk over every object is cached until the canvases may have changed (objects and
    // components made or removed, trees that hold a canvas moved), and with it each canvas's
    // scaler.
    if (canvasVersion_ != engine_->canvasVersion()) {
        std::vector<Canvas*> found;
        for (Scene* s : {&engine_->activeScene(), &engine_->persistentScene()})
            for (const auto& root : s->roots()) FindCanvases(*root, found);
        rootCanvases_.clear();
        for (Canvas* c : found) rootCanvases_.push_back({c, c->GetComponent<CanvasScaler>()});
        canvasVersion_ = engine_->canvasVersion();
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
    StoreLayout(canvas.scaleFactor_, scale);
    StoreLayout(rt->anchorMin, glm::vec2(0.0f));
    StoreLayout(rt->anchorMax, glm::vec2(0.0f));
    StoreLayout(rt->pivot, glm::vec2(0.5f));
    StoreLayout(rt->sizeDelta, screen / scale);
    StoreLayout(rt->anchoredPosition, screen * 0.5f);
    StoreLayout(rt->localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    StoreLayout(rt->localScale, glm::vec3(scale, scale, 1.0f));
    rt->Reconcile(glm::vec2(0.0f), glm::vec2(0.0f));
}

namespace {
constexpr std::uint32_t kLaidOut = 1u << unsigned(UiKind::ContentSizeFitter) | 1u << unsigned(UiKind::LayoutGroup) |
                                   1u << unsigned(UiKind::ScrollRect) | 1u << unsigned(UiKind::Slider);
constexpr std::uint32_t kCollected = 1u << unsigned(UiKind::CanvasGroup) | 1u << unsigned(UiKind::Button) |
                                     1u << unsigned(UiKind::Graphic) | 1u << unsigned(UiKind::RectMask2D);

// How many nodes ahead of the one a flat walk is at it fetches rects and components, so that
// their loads (they lie all over the heap) overlap instead of each waiting for the last.
constexpr size_t kAhead = 8;

void PrefetchLines(const void* p, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i) __builtin_prefetch(c + 64 * i);
}
}  // namespace

void UiSystem::PrefetchPart(const UiPart& part) {
    // A button's tint reads its flags and colours all through it; a graphic's record, the tint
    // a button left on it.
    PrefetchLines(part.component, part.kind == UiKind::Button ? 4 : 2);
    if (part.kind == UiKind::Graphic) __builtin_prefetch(&static_cast<const Graphic*>(part.component)->tintPass_);
}

namespace {
}  // namespace

void UiSystem::PartsOf(const GameObject& go, std::uint32_t kinds, std::vector<UiPart>& out) {
    out.clear();
    if (!go.HasAnyUiKindOf(kinds)) return;
    for (const auto& c : go.components())
        if (UiKind kind = c->uiKind(); (kinds >> unsigned(kind)) & 1u) out.push_back({c.get(), kind});
}

namespace {
// The layout of one object that carries a fitter, group, scroll rect or slider (`parts`, in
// the object's order), up to its children: sliders move their fills, the fitter sizes the
// rect, the rect is reconciled and the group places the children. Returns the rect's size and
// the scroll rect whose content is clamped once the children are laid out.
template <typename Part>
glm::vec2 LayOutComponents(RectTransform& rt, const Part* parts, size_t count, glm::vec2 parentSize, glm::vec2 parentPivot,
                           ScrollRect*& scroll) {
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    scroll = nullptr;
    for (size_t i = 0; i < count; ++i) {
        Component* comp = parts[i].component;
        switch (parts[i].kind) {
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
    if (fitter) fitter->Apply(rt, parentSize);
    rt.Reconcile(parentSize, parentPivot);
    glm::vec2 size = rt.RectFor(parentSize).size();
    if (group && rt.gameObject()->activeSelf()) group->Arrange(rt, size);
    return size;
}
}  // namespace

void UiSystem::LayoutTree(RectTransform& rt, glm::vec2 parentSize, glm::vec2 parentPivot) {
    GameObject& go = *rt.gameObject();
    ScrollRect* scroll = nullptr;
    glm::vec2 size;
    if (go.HasAnyUiKindOf(kLaidOut)) {
        PartsOf(go, kLaidOut, treeParts_);
        size = LayOutComponents(rt, treeParts_.data(), treeParts_.size(), parentSize, parentPivot, scroll);
    } else {
        rt.Reconcile(parentSize, parentPivot);
        size = rt.RectFor(parentSize).size();
    }
    for (size_t i = 0; i < go.children().size(); ++i) {
        Transform* child = go.children()[i]->transform();
        if (child->isRect()) LayoutTree(*static_cast<RectTransform*>(child), size, rt.pivot);
    }
    if (scroll && go.activeInHierarchy()) scroll->ClampContent();
}

void UiSystem::CollectOne(RectTransform& rt, const UiPart* parts, size_t partCount, const Walk& parent, Walk& here, bool flat) {
    here = parent;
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
    Rect rect = rt.RectFor(parent.size);
    here.size = rect.size();
    if (partCount) RecordGraphics(parts, partCount, here, w.world, rect, parent.clip, flat);
}

void UiSystem::RecordGraphics(const UiPart* parts, size_t partCount, Walk& here, const glm::mat4& world, const Rect& rect,
                              int parentClip, bool flat) {
    if (flat) {
        // Button::IsInteractable from the walk: the object's first deciding group, else what
        // the groups above allow.
        for (size_t i = 0; i < partCount; ++i) {
            if (parts[i].kind != UiKind::CanvasGroup) continue;
            const auto* g = static_cast<const CanvasGroup*>(parts[i].component);
            if (!g->enabled()) continue;
            if (!g->interactable || g->ignoreParentGroups) {
                here.interactable = g->interactable;
                break;
            }
        }
    }
    // Groups first, so every graphic of the object gets the alpha of all its groups.
    bool mask = false, graphics = false;
    for (size_t i = 0; i < partCount; ++i) {
        Component* comp = parts[i].component;
        switch (parts[i].kind) {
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
                    target->passTint_ = flat ? b->TintWhenGroupsAllow(here.interactable) : b->CurrentTint();
                    tinted_ = true;
                }
                break;
            case UiKind::Graphic: graphics = true; break;
            case UiKind::RectMask2D: mask = mask || static_cast<RectMask2D*>(comp)->enabled(); break;
            default: break;
        }
    }
    if (graphics) {
        for (size_t i = 0; i < partCount; ++i) {
            if (parts[i].kind != UiKind::Graphic) continue;
            auto* gr = static_cast<Graphic*>(parts[i].component);
            if (!gr->enabled()) continue;
            // The entries of the last pass are overwritten in place: the handle is only
            // copied when the widget at this place changed.
            if (entryCount_ == entries_.size()) entries_.emplace_back();
            Entry& e = entries_[entryCount_++];
            if (e.placed != gr || !flat) {
                if (e.graphic.Get() != gr) e.graphic = gr;
                e.placed = flat ? gr : nullptr;
            }
            if (e.worldVersion != here.worldVersion) {
                e.world = world;
                e.worldVersion = here.worldVersion;
                e.inverted = false;  // the inverse of an unchanged matrix is kept
                e.boxed = false;
            }
            e.rect = rect;
            e.alpha = here.alpha;
            e.tint = Color::White();
            e.blocks = here.blocks;
            e.clip = parentClip;
            e.sortOrder = here.sortOrder;
        }
    }
    if (mask) {
        Rect screen = ScreenBox(world, rect);
        if (parentClip >= 0) screen = Intersect(screen, clips_[size_t(parentClip)].screen);
        clips_.push_back({glm::inverse(world), rect, parentClip, screen});
        here.clip = int(clips_.size()) - 1;
    }
}

void UiSystem::CollectTree(GameObject& go, const Walk& parent) {
    if (!go.activeSelf()) return;
    Transform* t = go.transform();
    if (!t->isRect()) return;  // a non-UI object below a canvas: neither it nor its subtree draws
    Walk here;
    PartsOf(go, kCollected, treeParts_);
    CollectOne(*static_cast<RectTransform*>(t), treeParts_.data(), treeParts_.size(), parent, here, false);
    for (size_t i = 0; i < go.children().size(); ++i) CollectTree(*go.children()[i], here);
}

// The flat lists ---------------------------------------------------------------------------

void UiSystem::AddLayoutNodes(RectTransform& rt, int parent) {
    // The order of LayoutTree: an object, then its rect children, each with what lies below.
    int self = int(layoutNodes_.size());
    PartsOf(*rt.gameObject(), kLaidOut, treeParts_);
    layoutNodes_.push_back({&rt, parent, 0, int(layoutParts_.size()), std::uint16_t(treeParts_.size()), false});
    layoutParts_.insert(layoutParts_.end(), treeParts_.begin(), treeParts_.end());
    for (const auto& child : rt.gameObject()->children())
        if (Transform* t = child->transform(); t->isRect()) AddLayoutNodes(*static_cast<RectTransform*>(t), self);
    layoutNodes_[size_t(self)].end = int(layoutNodes_.size());
}

void UiSystem::AddCollectNodes(GameObject& go, int parent) {
    // The order of CollectTree: active rects, each before its children.
    if (!go.activeSelf() || !go.transform()->isRect()) return;
    int self = int(collectNodes_.size());
    PartsOf(go, kCollected, treeParts_);
    collectNodes_.push_back({static_cast<RectTransform*>(go.transform()), parent, int(collectParts_.size()), int(treeParts_.size())});
    collectParts_.insert(collectParts_.end(), treeParts_.begin(), treeParts_.end());
    for (const auto& child : go.children()) AddCollectNodes(*child, self);
}

void UiSystem::BuildFlat() {
    // What the lists hold (the objects, their order, parents, active flags and components)
    // changes only with the engine's structure version; the values the passes use are read
    // afresh each time.
    flatCanvases_.clear();
    layoutNodes_.clear();
    layoutParts_.clear();
    collectNodes_.clear();
    collectParts_.clear();
    for (const CanvasRef& ref : RootCanvases()) {
        Canvas* c = ref.canvas.Get();
        if (!c) continue;
        FlatCanvas fc{c, ref.scaler.Get(), 0, 0};
        if (RectTransform* rt = c->rectTransform()) {
            int self = int(layoutNodes_.size());
            layoutNodes_.push_back({rt, int(flatCanvases_.size()), 0, 0, 0, true});
            for (const auto& child : c->gameObject()->children())
                if (Transform* t = child->transform(); t->isRect()) AddLayoutNodes(*static_cast<RectTransform*>(t), self);
            layoutNodes_[size_t(self)].end = int(layoutNodes_.size());
            fc.collectBegin = int(collectNodes_.size());
            AddCollectNodes(*c->gameObject(), -1);
            fc.collectEnd = int(collectNodes_.size());
        }
        flatCanvases_.push_back(fc);
    }
    layoutSizes_.assign(layoutNodes_.size(), glm::vec2(0.0f));
    walks_.assign(collectNodes_.size(), Walk{});
    for (Entry& e : entries_) e.placed = nullptr;  // objects may have gone
    flatVersion_ = engine_->structureVersion();
}

void UiSystem::LayoutFlat() {
    // LayoutTree over the list: each rect gets its parent's size as laid out in this pass and
    // its parent's pivot as it is now; scroll rects clamp once everything below them is done.
    clamps_.clear();
    auto clampUpTo = [&](int node) {
        while (!clamps_.empty() && clamps_.back().first <= node) {
            ScrollRect* scroll = clamps_.back().second;
            clamps_.pop_back();
            if (scroll->gameObject()->activeInHierarchy()) scroll->ClampContent();
        }
    };
    const size_t count = layoutNodes_.size();
    const LayoutNode* nodes = layoutNodes_.data();
    const UiPart* parts = layoutParts_.data();
    glm::vec2* sizes = layoutSizes_.data();
    // A slider's handles to what it moves lead to three more loads each before the values:
    // their records are fetched once the slider has arrived, the rects and the image once
    // the records have.
    constexpr size_t kComponents = 2 * kAhead, kHandles = kAhead, kTargets = kAhead / 2;
    for (size_t i = 0; i < count; ++i) {
        if (i + kComponents < count) {
            // The lines of the local position, the layout fields and their reconciled values,
            // and the components.
            const LayoutNode& ahead = nodes[i + kComponents];
            __builtin_prefetch(&ahead.rt->localPosition);
            __builtin_prefetch(&ahead.rt->anchorMin);
            __builtin_prefetch(&ahead.rt->syncedAnchored_);
            for (int k = 0; k < ahead.partCount; ++k) PrefetchPart(parts[ahead.parts + k]);
        }
        if (i + kHandles < count) {
            const LayoutNode& ahead = nodes[i + kHandles];
            for (int k = 0; k < ahead.partCount; ++k) {
                if (parts[ahead.parts + k].kind != UiKind::Slider) continue;
                const auto* slider = static_cast<const Slider*>(parts[ahead.parts + k].component);
                slider->fillRect.Prefetch();
                slider->fillImage.Prefetch();
                slider->handleRect.Prefetch();
            }
        }
        if (i + kTargets < count) {
            const LayoutNode& ahead = nodes[i + kTargets];
            for (int k = 0; k < ahead.partCount; ++k) {
                if (parts[ahead.parts + k].kind != UiKind::Slider) continue;
                const auto* slider = static_cast<const Slider*>(parts[ahead.parts + k].component);
                if (const RectTransform* fill = slider->fillRect.Get()) __builtin_prefetch(&fill->anchorMin);
                if (const Image* image = slider->fillImage.Get()) __builtin_prefetch(&image->fillAmount);
                if (const RectTransform* handle = slider->handleRect.Get()) __builtin_prefetch(&handle->anchorMin);
            }
        }
        if (!clamps_.empty()) clampUpTo(int(i));
        const LayoutNode& n = nodes[i];
        RectTransform& rt = *n.rt;
        if (n.canvas) {
            const FlatCanvas& fc = flatCanvases_[size_t(n.parent)];
            PlaceCanvas(*fc.canvas, fc.scaler);
            sizes[i] = rt.sizeDelta;
            continue;
        }
        glm::vec2 parentSize = sizes[size_t(n.parent)];
        glm::vec2 parentPivot = nodes[size_t(n.parent)].rt->pivot;
        if (n.partCount) {
            ScrollRect* scroll = nullptr;
            sizes[i] = LayOutComponents(rt, parts + n.parts, n.partCount, parentSize, parentPivot, scroll);
            assert(flatVersion_ == engine_->structureVersion() && "the layout of a component changed the hierarchy");
            if (scroll) clamps_.emplace_back(n.end, scroll);
        } else {
            rt.Reconcile(parentSize, parentPivot);
            sizes[i] = rt.RectFor(parentSize).size();
        }
    }
    clampUpTo(int(count));
}

void UiSystem::CollectFlat() {
    // CollectTree over the list of each drawn canvas.
    std::vector<const FlatCanvas*> drawn;
    drawn.reserve(flatCanvases_.size());
    for (const FlatCanvas& fc : flatCanvases_)
        if (fc.canvas->isActiveAndEnabled() && fc.canvas->rectTransform()) drawn.push_back(&fc);
    std::stable_sort(drawn.begin(), drawn.end(), [](const FlatCanvas* a, const FlatCanvas* b) { return a->canvas->sortOrder < b->canvas->sortOrder; });
    const CollectNode* nodes = collectNodes_.data();
    const UiPart* parts = collectParts_.data();
    Walk* walks = walks_.data();
    for (const FlatCanvas* fc : drawn) {
        Canvas* c = fc->canvas;
        Transform* parent = c->transform()->parent();
        glm::mat4 parentWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
        if (c->parentWorldVersion_ == 0 || !SameBits(parentWorld, c->parentWorld_)) {
            c->parentWorld_ = parentWorld;
            c->parentWorldVersion_ = NextWorldVersion();
        }
        const Walk root{&c->parentWorld_, c->parentWorldVersion_, glm::vec2(0.0f), 1.0f, true, -1, c->sortOrder,
                        Button::GroupsAllowInteraction(c->gameObject()->parentObject())};
        for (int i = fc->collectBegin; i < fc->collectEnd; ++i) {
            if (i + int(2 * kAhead) < fc->collectEnd) {
                // The local values, the rect fields, the kept world matrix and the components.
                const CollectNode& ahead = nodes[i + int(2 * kAhead)];
                __builtin_prefetch(&ahead.rt->localPosition);
                __builtin_prefetch(&ahead.rt->localScale);
                __builtin_prefetch(&ahead.rt->anchorMin);
                __builtin_prefetch(&ahead.rt->pivot);
                PrefetchLines(&ahead.rt->uiWorld_, 3);
                for (int k = 0; k < ahead.partCount; ++k) PrefetchPart(parts[ahead.parts + k]);
            }
            if (i + int(kAhead) < fc->collectEnd) {
                // A button's record of its target, then (below) the target's tint.
                const CollectNode& ahead = nodes[i + int(kAhead)];
                for (int k = 0; k < ahead.partCount; ++k)
                    if (parts[ahead.parts + k].kind == UiKind::Button)
                        static_cast<const Button*>(parts[ahead.parts + k].component)->targetGraphic.Prefetch();
            }
            if (i + int(kAhead / 2) < fc->collectEnd) {
                const CollectNode& ahead = nodes[i + int(kAhead / 2)];
                for (int k = 0; k < ahead.partCount; ++k)
                    if (parts[ahead.parts + k].kind == UiKind::Button)
                        if (const Graphic* g = static_cast<const Button*>(parts[ahead.parts + k].component)->targetGraphic.Get())
                            __builtin_prefetch(&g->tintPass_);
            }
            const CollectNode& n = nodes[i];
            const Walk& parentWalk = n.parent < 0 ? root : walks[n.parent];
            CollectOne(*n.rt, parts + n.parts, size_t(n.partCount), parentWalk, walks[i], true);
        }
    }
}

// Passes ----------------------------------------------------------------------------------

void UiSystem::Layout() {
    quiet_.still = false;
    if (fullRefresh_) {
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
                if (child->isRect()) LayoutTree(*static_cast<RectTransform*>(child), size, rt->pivot);
            }
        }
        CollectPass();  // every pass records the widgets
        return;
    }
    if (flatVersion_ != engine_->structureVersion()) BuildFlat();
    LayoutFlat();
}

void UiSystem::CollectPass() {
    entryCount_ = 0;
    clips_.clear();
    pass_ = NextPass();
    tinted_ = false;
    if (fullRefresh_) {
        std::vector<Canvas*> drawn;
        for (const CanvasRef& ref : RootCanvases())
            if (Canvas* c = ref.canvas.Get(); c && c->isActiveAndEnabled() && c->rectTransform()) drawn.push_back(c);
        std::stable_sort(drawn.begin(), drawn.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
        for (Canvas* c : drawn) {
            // The parent's matrix gets a new version whenever it differs from the last pass's.
            Transform* parent = c->transform()->parent();
            glm::mat4 parentWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
            if (c->parentWorldVersion_ == 0 || !SameBits(parentWorld, c->parentWorld_)) {
                c->parentWorld_ = parentWorld;
                c->parentWorldVersion_ = NextWorldVersion();
            }
            Walk root{&c->parentWorld_, c->parentWorldVersion_, glm::vec2(0.0f), 1.0f, true, -1, c->sortOrder, true};
            CollectTree(*c->gameObject(), root);
        }
    } else {
        if (flatVersion_ != engine_->structureVersion()) BuildFlat();
        CollectFlat();
    }
    entries_.resize(entryCount_);
    // The buttons' tints, which the walk left on their graphics (the last one for a graphic).
    if (tinted_) {
        for (Entry& e : entries_)
            if (const Graphic* g = e.graphic.Get(); g && g->tintPass_ == pass_) e.tint = g->passTint_;
    }
}

void UiSystem::Refresh() {
    Layout();
    if (!fullRefresh_) CollectPass();
}

// Tests the point in each mask's own space, from the innermost outwards, so a rotated mask is hit
// by its true shape although drawing clips to its screen box.
bool UiSystem::InsideClips(int clip, glm::vec2 p) const {
    for (int i = clip; i >= 0; i = clips_[size_t(i)].parent) {
        const Clip& c = clips_[size_t(i)];
        if (!c.rect.Contains(glm::vec2(c.inverse * glm::vec4(p, 0.0f, 1.0f)))) return false;
    }
    return true;
}

bool UiSystem::OutsideBox(const Entry& e, glm::vec2 p) {
    if (!e.boxed || !SameBits(e.boxRect, e.rect)) {
        // Only for a world matrix that scales and moves along the axes, by sane amounts: there
        // the hit test's inverse maps a point to (p - t) / s within a few float steps, and a point
        // farther than `margin` (thousands of such steps) outside the box lies outside the rect
        // for that test too. Any other matrix keeps the test alone.
        const glm::mat4& m = e.world;
        const Rect& r = e.rect;
        e.boxed = true;
        e.boxRect = r;
        e.boxes = false;
        auto sane = [](float s) { return std::abs(s) >= 1e-3f && std::abs(s) <= 1e3f; };
        auto finite = [](float v) { return std::abs(v) <= 1e6f; };  // false for NaN too
        const bool axes = m[0][1] == 0 && m[0][2] == 0 && m[0][3] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[1][3] == 0 &&
                          m[2][0] == 0 && m[2][1] == 0 && m[2][3] == 0 && m[3][3] == 1;
        if (!axes || !sane(m[0][0]) || !sane(m[1][1]) || !sane(m[2][2]) || !finite(m[3][0]) || !finite(m[3][1]) || !finite(m[3][2]))
            return false;
        if (!finite(r.x) || !finite(r.y) || !finite(r.width) || !finite(r.height)) return false;
        glm::vec2 lo, hi;
        for (int a = 0; a < 2; ++a) {
            const float s = m[a][a], t = m[3][a];
            const float from = a ? r.y : r.x, to = a ? r.y + r.height : r.x + r.width;
            const float u = t + s * from, v = t + s * to;
            const float margin = 1e-4f * (std::abs(t) + std::abs(s) * (std::abs(from) + std::abs(to))) + 1e-3f;
            lo[a] = std::min(u, v) - margin;
            hi[a] = std::max(u, v) + margin;
        }
        e.box = {lo.x, lo.y, hi.x, hi.y};
        e.boxes = true;
    }
    return e.boxes && (p.x < e.box.x || p.y < e.box.y || p.x > e.box.z || p.y > e.box.w);
}

std::vector<RaycastResult> UiSystem::Raycast(glm::vec2 p) const {
    std::vector<RaycastResult> hits;
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        // The reference passes test every widget.
        if (!fullRefresh_ && OutsideBox(e, p)) continue;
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
    // Column 3 is the pivot's screen position. With origin (300, 200), rect minimum (-50, -10) and
    // scale 2, min is (200, 180), the corner before rotation.
    glm::vec2 origin(e.world[3]);
    at.size = e.rect.size() * scale;
    at.min = origin + e.rect.min() * scale;
    // The rect is relative to the pivot, so x -25 with width 100 gives pivot 0.25. An empty side
    // uses 0.5 to avoid dividing by zero.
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
        // Invisible widgets are skipped here only; Raycast doesn't look at alpha and can still hit
        // them.
        if (e.alpha * g->color.a * e.tint.a <= 0.0f) continue;
        if (e.clip < 0) {
            g->Emit(list, Placement(e));
            continue;
        }
        const Rect& clip = clips_[size_t(e.clip)].screen;
        if (!Overlaps(ScreenBox(e.world, e.rect), clip)) continue;  // wholly outside its masks
        // A graphic may add any number of items, so everything from this index on gets the clip.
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
