#pragma once
// The UI's frame work, as an engine service made by the first Canvas:
//
//   Layout    lays out every screen canvas (canvas roots, fitters, layout groups, sliders,
//             scroll limits, localPosition <-> anchoredPosition). It runs at the start of every
//             frame, before the event system handles input, before the UI is drawn, and
//             whenever code asks for current positions (Canvas::ForceUpdateCanvases, scroll
//             positions).
//   Refresh   a layout pass that also records, in draw order, every widget that is drawn and
//             can be hit: before pointer events are sent, ray casts and drawing, the only
//             readers of the record.
//   Emit      the RenderService contributor at RenderService::Ui: UiQuad / UiText items for the
//             recorded widgets, canvases by sortOrder, each in hierarchy order. Items below a
//             RectMask2D carry the masks' screen rectangle as their clip; widgets wholly
//             outside it are left out.
//   Raycast   the widgets under a screen point, top first.
//
// Layout reaches inactive objects too (their positions stay consistent); drawing and hits
// only active ones. The walks go over flat lists of the canvases' rects in hierarchy order,
// made again when the hierarchy changes; SetFullRefresh(true) walks the hierarchy itself
// instead, the reference the flat walks are tested against. See docs/ui.md.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Canvas;
class CanvasScaler;
class ScrollRect;

class UiSystem final : public EngineService {
public:
    UiSystem();
    void Step(TickPhase phase) override;

    // A layout pass, then the widget record.
    void Refresh();
    // A layout pass alone.
    void Layout();
    // The event system's pass in the Input phase: a layout pass, left out when the frame's first
    // pass (SdkEvents) changed nothing and no game code can have run since (no Start hook ran,
    // no input source was polled, and the hierarchy, the screen and every value the passes
    // write are as that pass left them): the pass would find the same values and change
    // nothing. Then the widget record, when `record`.
    void EventPass(bool record);
    // Drives the canvas's root rect from the screen size and the canvas scaler.
    void PlaceCanvas(Canvas& canvas);
    // The widgets under `screenPoint` as of the last Refresh, top first. Only raycast targets
    // that no CanvasGroup removes from hits and no RectMask2D clips away.
    std::vector<RaycastResult> Raycast(glm::vec2 screenPoint) const;
    void Emit(DrawList& list);
    // How many widgets the last Refresh recorded (drawn or not).
    int widgetCount() const { return int(entries_.size()); }
    // Debug switch: every pass lays out and records the widgets, walking the hierarchy object
    // by object, none is left out (the reference the frame's passes must match bit for bit).
    void SetFullRefresh(bool on) { fullRefresh_ = on; }
    bool fullRefresh() const { return fullRefresh_; }

private:
    struct Clip {
        glm::mat4 inverse;
        Rect rect;
        int parent;
        Rect screen;  // bounding box in pixels, already cut by the clips above (the draw clip)
    };
    struct Entry {
        Ref<Graphic> graphic;
        // The widget `graphic` was made from, while the hierarchy stays as it was then (no object
        // can go away before it changes): comparing it spares a look through the handle.
        const Graphic* placed = nullptr;
        glm::mat4 world;
        std::uint64_t worldVersion;
        mutable glm::mat4 inverse;  // of world, made by the first ray cast that needs it
        mutable bool inverted;
        // The screen box ray casts pass over the widget by, made by the first ray cast after
        // world or rect changed (boxed false, or boxRect not rect's bits); see MakeBox.
        mutable bool boxed;
        mutable bool boxes;  // world is one the box is made for
        mutable Rect boxRect;
        mutable glm::vec4 box;  // min x, min y, max x, max y
        Rect rect;
        float alpha;
        Color tint;
        bool blocks;
        int clip;
        int sortOrder;
    };
    struct Walk {
        const glm::mat4* world;
        std::uint64_t worldVersion;  // the same matrix has the same version
        glm::vec2 size;
        float alpha;
        bool blocks;
        int clip;
        int sortOrder;
        bool interactable;  // what the canvas groups down to here allow (flat walks only)
    };

    void FindCanvases(GameObject& go, std::vector<Canvas*>& out) const;
    struct CanvasRef {
        Ref<Canvas> canvas;
        Ref<CanvasScaler> scaler;  // on the canvas's object, if any
    };
    std::uint64_t canvasVersion_ = 0;
    std::vector<CanvasRef> rootCanvases_;
    const std::vector<CanvasRef>& RootCanvases();
    void PlaceCanvas(Canvas& canvas, CanvasScaler* scaler);
    // The reference walks, object by object.
    void LayoutTree(RectTransform& rt, glm::vec2 parentSize, glm::vec2 parentPivot);
    void CollectTree(GameObject& go, const Walk& parent);
    // The UI components of an object that a walk acts on, in the object's order.
    struct UiPart {
        Component* component;
        UiKind kind;
    };
    static void PartsOf(const GameObject& go, std::uint32_t kinds, std::vector<UiPart>& out);
    static void PrefetchPart(const UiPart& part);
    // One object's share of a collect walk: its world matrix, rect and records.
    void CollectOne(RectTransform& rt, const UiPart* parts, size_t partCount, const Walk& parent, Walk& here, bool flat);
    void RecordGraphics(const UiPart* parts, size_t partCount, Walk& here, const glm::mat4& world, const Rect& rect, int parentClip,
                        bool flat);

    // The flat lists, in the order of the walks, for the hierarchy of `flatVersion_`.
    struct LayoutNode {
        RectTransform* rt;
        int parent;         // node of the parent rect; for a canvas's own rect, its flatCanvases_ index
        int end;            // one past the last node below this one
        int parts;          // its fitters, layout groups, scroll rects and sliders in layoutParts_
        std::uint16_t partCount;
        bool canvas;        // a canvas's own rect, placed from the screen
    };
    struct CollectNode {
        RectTransform* rt;
        int parent;         // -1 for a canvas's own object
        int parts;          // its groups, buttons, graphics and masks in collectParts_
        int partCount;
    };
    struct FlatCanvas {
        Canvas* canvas;
        CanvasScaler* scaler;
        int collectBegin, collectEnd;  // its objects in collectNodes_ (when it has a rect)
    };
    void BuildFlat();
    void AddLayoutNodes(RectTransform& rt, int parent);
    void AddCollectNodes(GameObject& go, int parent);
    void LayoutFlat();
    void CollectFlat();
    void CollectPass();
    std::uint64_t flatVersion_ = 0;
    std::vector<FlatCanvas> flatCanvases_;
    std::vector<LayoutNode> layoutNodes_;
    std::vector<UiPart> layoutParts_;
    std::vector<glm::vec2> layoutSizes_;
    std::vector<CollectNode> collectNodes_;
    std::vector<UiPart> collectParts_;
    std::vector<Walk> walks_;
    std::vector<UiPart> treeParts_;  // the reference walks' scratch
    std::vector<std::pair<int, ScrollRect*>> clamps_;  // end of the subtree, scroll rect to clamp then
    bool fullRefresh_ = false;
    // What the frame's first pass left, for EventPass.
    struct Quiet {
        bool still = false;  // that pass changed nothing, and no pass ran since
        std::int64_t frame = 0;
        std::uint64_t structure = 0, starts = 0, changes = 0;
        int width = 0, height = 0;
    };
    Quiet quiet_;
    bool InsideClips(int clip, glm::vec2 p) const;
    // A point outside the box cannot hit the widget (true only then).
    static bool OutsideBox(const Entry& e, glm::vec2 p);
    GraphicPlacement Placement(const Entry& e) const;

    Engine* engine_;
    std::vector<Entry> entries_;
    size_t entryCount_ = 0;  // entries_ written by the running pass
    std::vector<Clip> clips_;
    std::uint64_t pass_ = 0;  // the running (or last) pass
    bool tinted_ = false;     // a button tinted a graphic in it
};

}  // namespace engine
