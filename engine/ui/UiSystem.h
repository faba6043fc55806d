#pragma once
// The UI's frame work, as an engine service made by the first Canvas:
//
//   Refresh   lays out every screen canvas (canvas roots, fitters, layout groups, sliders,
//             scroll limits, localPosition <-> anchoredPosition) and records, in draw order,
//             every widget that is drawn and can be hit. It runs at the start of every frame,
//             before the event system handles input, before the UI is drawn, and whenever
//             code asks for current positions (Canvas::ForceUpdateCanvases, scroll
//             positions, ray casts).
//   Emit      the RenderService contributor at RenderService::Ui: UiQuad / UiText items for the
//             recorded widgets, canvases by sortOrder, each in hierarchy order. Items below a
//             RectMask2D carry the masks' screen rectangle as their clip; widgets wholly
//             outside it are left out.
//   Raycast   the widgets under a screen point, top first.
//
// Layout reaches inactive objects too (their positions stay consistent); drawing and hits
// only active ones. See docs/ui.md.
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

class UiSystem final : public EngineService {
public:
    UiSystem();
    void Step(TickPhase phase) override;

    void Refresh();
    // Drives the canvas's root rect from the screen size and the canvas scaler.
    void PlaceCanvas(Canvas& canvas);
    // The widgets under `screenPoint` as of the last Refresh, top first. Only raycast targets
    // that no CanvasGroup removes from hits and no RectMask2D clips away.
    std::vector<RaycastResult> Raycast(glm::vec2 screenPoint) const;
    void Emit(DrawList& list);
    // How many widgets the last Refresh recorded (drawn or not).
    int widgetCount() const { return int(entries_.size()); }

private:
    struct Clip {
        glm::mat4 inverse;
        Rect rect;
        int parent;
        Rect screen;  // bounding box in pixels, already cut by the clips above (the draw clip)
    };
    struct Entry {
        Ref<Graphic> graphic;
        glm::mat4 world;
        std::uint64_t worldVersion;
        mutable glm::mat4 inverse;  // of world, made by the first ray cast that needs it
        mutable bool inverted;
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
    void Layout(RectTransform& rt, glm::vec2 parentSize, glm::vec2 parentPivot);
    void Collect(GameObject& go, const Walk& parent);
    bool InsideClips(int clip, glm::vec2 p) const;
    GraphicPlacement Placement(const Entry& e) const;

    Engine* engine_;
    std::vector<Entry> entries_;
    size_t entryCount_ = 0;  // entries_ written by the running pass
    std::vector<Clip> clips_;
    std::uint64_t pass_ = 0;  // the running (or last) pass
    bool tinted_ = false;     // a button tinted a graphic in it
};

}  // namespace engine
