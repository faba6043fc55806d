#pragma once
// The world side of one engine: the live cameras, camera views and brains, mesh renderers
// and lights, in the order they became active, and the render settings. It contributes the
// world to each frame's DrawList (RenderService::World) and moves the camera views in the
// Animate phase, after tweens and animators have posed the scene.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/world/RenderSettings.h"

namespace engine {

class Camera;
class CameraBrain;
class CameraView;
class Light;
class MeshRenderer;

// Components that are active now, in the order they became active.
template <class T>
class ActiveList {
public:
    void Add(T& item) {
        if (std::find(items_.begin(), items_.end(), Ref<T>(&item)) == items_.end()) items_.emplace_back(&item);
    }
    void Remove(const T& item) {
        std::erase_if(items_, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
    }
    // The members still alive (a copy: callers may enable and disable while walking it).
    std::vector<T*> Items() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (const Ref<T>& r : items_)
            if (T* t = r.Get()) out.push_back(t);
        return out;
    }
    int count() const { return int(std::count_if(items_.begin(), items_.end(), [](const Ref<T>& r) { return bool(r); })); }

private:
    std::vector<Ref<T>> items_;
};

class WorldService final : public EngineService {
public:
    WorldService();
    void Step(TickPhase phase) override;  // Animate: camera views

    ActiveList<Camera> cameras;
    ActiveList<CameraView> views;
    ActiveList<CameraBrain> brains;
    ActiveList<MeshRenderer> renderers;
    ActiveList<Light> lights;

    RenderSettings& settings() { return settings_; }

    // The first active camera tagged "MainCamera", else the first active camera, else none.
    Camera* mainCamera() const;
    // The active view of the highest priority; among equals the one activated last.
    CameraView* LiveView() const;
    std::uint64_t NextActivationSerial() { return ++activationSerial_; }

    // Fills the DrawList's camera and meshes.
    void Contribute(DrawList& list) const;
    // Moves views that follow or look at a target, then every brain.
    void AdvanceViews();

private:
    RenderSettings settings_;
    std::uint64_t activationSerial_ = 0;
};

}  // namespace engine
