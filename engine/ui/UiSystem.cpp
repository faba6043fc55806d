/*
 * Lays out the canvases, then flattens their trees into a list of widgets that drawing and hit
 * tests share. Refresh does both: Layout walks down fixing sizes and positions, and Collect walks
 * down again with the inherited matrix, alpha, hit blocking and clip. Emit refreshes and then
 * reads entries_ forwards, while Raycast reads them backwards as they were left. Entries refer to
 * masks by index into clips_, so the two lists must be cleared and rebuilt together.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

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
    if (phase == TickPhase::SdkEvents) Refresh();
    if (phase == TickPhase::Draw && !engine_->Get<RenderService>().renderer()) Refresh();
}

// The search stops at the first canvas on each branch, so a canvas nested in another is not a
// root. Inactive objects are searched too.
void UiSystem::FindCanvases(GameObject& go, std::vector<Canvas*>& out) const {
    if (Canvas* c = go.GetComponent<Canvas>()) {
        out.push_back(c);
        return;
    }
    for (const auto& child : go.children()) FindCanvases(*child, out);
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    // The walk over every object is cached until the hierarchy changes.
    if (canvasVersion_ != engine_->structureVersion()) {
        std::vector<Canvas*> found;
        for (Scene* s : {&engine_->activeScene(), &engine_->persistentScene()})
            for (const auto& root : s->roots()) FindCanvases(*root, found);
        // Stored as Refs, so the copy below can leave out a canvas that is gone.
        rootCanvases_.assign(found.begin(), found.end());
        canvasVersion_ = engine_->structureVersion();
    }
    std::vector<Canvas*> out;
    out.reserve(rootCanvases_.size());
    for (const Ref<Canvas>& c : rootCanvases_)
        if (c) out.push_back(c.Get());
    return out;
}

// The root's parent space is screen pixels, and its own size is in canvas units. A 1920 by 1080
// screen at scale 2 gives sizeDelta 960 by 540, centred at (960, 540) and scaled by 2, which
// covers the screen exactly. These values are overwritten on each refresh, so changes made
// elsewhere to the root rect don't last.
void UiSystem::PlaceCanvas(Canvas& canvas) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return;
    glm::vec2 screen{float(Screen::width()), float(Screen::height())};
    float scale = 1;
    if (CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scale = scaler->ComputeScaleFactor(screen);
    canvas.scaleFactor_ = scale;
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = screen / scale;
    rt->anchoredPosition = screen * 0.5f;
    rt->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    rt->localScale = glm::vec3(scale, scale, 1.0f);
    rt->Reconcile(glm::vec2(0.0f), glm::vec2(0.0f));
}

// Works from parent to child, because a child's anchors need the final size of its parent. If an
// object has several enabled fitters, groups or scroll rects, the last of each kind is used.
void UiSystem::Layout(RectTransform& rt, glm::vec2 parentSize, glm::vec2 parentPivot) {
    GameObject& go = *rt.gameObject();
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    ScrollRect* scroll = nullptr;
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
            // Moves the fill and handle anchors before the children are laid out below, so those
            // among them take the new value in this same pass.
            case UiKind::Slider: static_cast<Slider*>(comp)->UpdateVisuals(); break;
            default: break;
        }
    }
    // The fitter may change the rect's size, so it runs before the position is reconciled and the
    // size is read.
    if (fitter) fitter->Apply(rt, parentSize);
    rt.Reconcile(parentSize, parentPivot);
    glm::vec2 size = rt.RectFor(parentSize).size();
    // The group places the children first; the loop below then resolves each child from what the
    // group set.
    if (group && go.activeSelf()) group->Arrange(rt, size);
    for (size_t i = 0; i < go.children().size(); ++i) {
        Transform* child = go.children()[i]->transform();
        if (child->isRect()) Layout(*static_cast<RectTransform*>(child), size, rt.pivot);
    }
    // Comes last because the limits depend on the content's size, which is settled only after the
    // children's layout.
    if (scroll && go.activeInHierarchy()) scroll->ClampContent();
}

// Records an object before its children, so children draw over their parent. The parent's state is
// copied into here, so nothing set on this object reaches its siblings.
void UiSystem::Collect(GameObject& go, const Walk& parent) {
    if (!go.activeSelf()) return;
    Transform* t = go.transform();
    if (!t->isRect()) return;  // a non-UI object below a canvas: neither it nor its subtree draws
    auto& rt = *static_cast<RectTransform*>(t);
    Walk here = parent;
    here.world = parent.world * LocalMatrix(rt);
    Rect rect = rt.RectFor(parent.size);
    here.size = rect.size();

    // Graphics are gathered first and recorded after the loop, so a CanvasGroup listed after a
    // graphic still affects it.
    std::vector<Graphic*> graphics;
    bool mask = false;
    for (const auto& c : go.components()) {
        Component* comp = c.get();
        switch (comp->uiKind()) {
            case UiKind::CanvasGroup:
                if (auto* g = static_cast<CanvasGroup*>(comp); g->enabled()) {
                    // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25, or 0.5 when the
                    // group ignores its parents.
                    here.alpha = (g->ignoreParentGroups ? 1.0f : here.alpha) * g->alpha;
                    here.blocks = (g->ignoreParentGroups || here.blocks) && g->blocksRaycasts;
                }
                break;
            case UiKind::Button:
                // The target may sit anywhere in the tree and may not be recorded yet, so Refresh
                // applies the tints once all entries exist.
                if (auto* b = static_cast<Button*>(comp); b->enabled() && b->targetGraphic)
                    tints_.emplace_back(b->targetGraphic, b->CurrentTint());
                break;
            case UiKind::Graphic:
                if (auto* gr = static_cast<Graphic*>(comp); gr->enabled()) graphics.push_back(gr);
                break;
            case UiKind::RectMask2D: mask = mask || static_cast<RectMask2D*>(comp)->enabled(); break;
            default: break;
        }
    }
    // Uses the parent's clip: a mask cuts its descendants, not the graphics on its own object.
    for (Graphic* g : graphics)
        entries_.push_back({g, here.world, glm::inverse(here.world), rect, here.alpha, Color::White(), here.blocks, parent.clip, here.sortOrder});
    if (mask) {
        Rect screen = ScreenBox(here.world, rect);
        if (parent.clip >= 0) screen = Intersect(screen, clips_[size_t(parent.clip)].screen);
        // A clip is added after its parent, so parent indexes are always smaller and the chain
        // ends at -1.
        clips_.push_back({glm::inverse(here.world), rect, parent.clip, screen});
        here.clip = int(clips_.size()) - 1;
    }
    for (size_t i = 0; i < go.children().size(); ++i) Collect(*go.children()[i], here);
}

void UiSystem::Refresh() {
    std::vector<Canvas*> canvases = RootCanvases();
    for (Canvas* c : canvases) {
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        PlaceCanvas(*c);
        // The root's anchors coincide, so its sizeDelta is its full size.
        glm::vec2 size = rt->sizeDelta;
        GameObject& go = *c->gameObject();
        for (size_t i = 0; i < go.children().size(); ++i) {
            Transform* child = go.children()[i]->transform();
            if (child->isRect()) Layout(*static_cast<RectTransform*>(child), size, rt->pivot);
        }
    }

    // Recording starts only after every canvas is laid out. Inactive canvases were laid out above
    // but are not recorded.
    entries_.clear();
    clips_.clear();
    tints_.clear();
    std::vector<Canvas*> drawn;
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->rectTransform()) drawn.push_back(c);
    // The sort is stable, so canvases with equal sortOrder keep the order in which they were
    // found.
    std::stable_sort(drawn.begin(), drawn.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : drawn) {
        Transform* parent = c->transform()->parent();
        // The zero parent size matches the one PlaceCanvas reconciles with; clip -1 means no mask.
        Walk root{parent ? parent->localToWorldMatrix() : glm::mat4(1.0f), glm::vec2(0.0f), 1.0f, true, -1, c->sortOrder};
        Collect(*c->gameObject(), root);
    }
    // One pass over the entries: a screen of many buttons stays linear.
    if (!tints_.empty()) {
        tintOf_.clear();
        for (const auto& [graphic, tint] : tints_)
            if (const Graphic* g = graphic.Get()) tintOf_[g] = tint;
        for (Entry& e : entries_)
            if (auto it = tintOf_.find(e.graphic.Get()); it != tintOf_.end()) e.tint = it->second;
    }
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

// Entries are in draw order, so walking back from the end finds the topmost widget first. The
// entry index goes into the result.
std::vector<RaycastResult> UiSystem::Raycast(glm::vec2 p) const {
    std::vector<RaycastResult> hits;
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        Graphic* g = e.graphic.Get();
        if (!g || !g->raycastTarget || !e.blocks) continue;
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
