#pragma once
// Builds the frame's DrawList in the Draw phase and hands it to the attached renderer.
// Modules contribute in a fixed order: world first (camera, meshes, particles), then UI.
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace engine {

// The window's drawable size in pixels, kept on the current engine (540 x 960 at 96 dpi until
// set); the platform keeps it current, tests set it.
struct Screen {
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height, float dpi = 96.0f);
};

class RenderService final : public EngineService {
public:
    enum Order { World = 100, Particles = 200, Ui = 300 };

    RenderService() : EngineService(ServiceOrder::Render) {}

    void Step(TickPhase phase) override;
    // Adds a contributor; lower orders run first.
    void AddContributor(int order, std::function<void(DrawList&)> fn);
    void AttachRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void SetTextMeasurer(TextMeasurer* m) { measurer_ = m; }
    glm::vec2 MeasureText(const std::string& utf8, float fontSize, bool bold = false) const;
    // Builds the list now (tests, screenshots); Step does this when a renderer is attached.
    const DrawList& Build();
    const DrawList& last() const { return list_; }

private:
    std::multimap<int, std::function<void(DrawList&)>> contributors_;
    Renderer* renderer_ = nullptr;
    TextMeasurer* measurer_ = nullptr;
    DrawList list_;
};

}  // namespace engine
