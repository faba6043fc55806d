#pragma once
// The world side of one engine: the live cameras, camera views and brains, mesh renderers
// and lights, in the order they became active, and the render settings. It contributes the
// world to each frame's DrawList (RenderService::World) and moves the camera views in the
// Animate phase, after tweens and animators have posed the scene.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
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

// Components that are active now, in the order they became active. Adding and removing take
// constant time (a park holds a hundred thousand renderers): a removed member leaves a gap that
// is closed once the gaps are half the list.
template <class T>
class ActiveList {
public:
    void Add(T& item) {
        auto it = index_.find(&item);
        if (it != index_.end()) {
            if (items_[it->second].Get() == &item) return;
            // A member that died without leaving, and a new one at its address.
            items_[it->second] = nullptr;
            ++gaps_;
            index_.erase(it);
        }
        index_.emplace(&item, items_.size());
        items_.emplace_back(&item);
    }
    void Remove(const T& item) {
        auto it = index_.find(&item);
        if (it == index_.end()) return;
        items_[it->second] = nullptr;
        ++gaps_;
        index_.erase(it);
        if (gaps_ * 2 > items_.size()) Compact();
    }
    // The members still alive (a copy: callers may enable and disable while walking it).
    std::vector<T*> Items() const {
        std::vector<T*> out;
        out.reserve(items_.size() - gaps_);
        for (const Ref<T>& r : items_)
            if (T* t = r.Get()) out.push_back(t);
        return out;
    }
    int count() const { return int(std::count_if(items_.begin(), items_.end(), [](const Ref<T>& r) { return bool(r); })); }
    // Every slot in order, gaps (empty handles) included: for a walk that must not copy the list
    // and can ask the memory for what is ahead. Nothing may be added or removed during it.
    const std::vector<Ref<T>>& slots() const { return items_; }

private:
    void Compact() {
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        index_.clear();
        for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].Get(), i);
        gaps_ = 0;
    }

    std::vector<Ref<T>> items_;
    std::unordered_map<const T*, size_t> index_;  // member -> its slot in items_
    size_t gaps_ = 0;                             // slots emptied by Remove since the last Compact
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
