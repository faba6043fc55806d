/*
 * Gathers the active world components into each frame's draw list and moves the virtual cameras.
 * The render service calls back into Contribute, which reads the main camera, the light and the
 * mesh renderers; Step runs AdvanceViews in the Animate phase, which poses the views and then lets
 * the brains follow them. Both paths meet in the camera's transform and field of view, and both
 * work from the active lists, so a disabled component drops out by leaving its list.
 */
#include "engine/world/WorldService.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraBrain.h"
#include "engine/world/CameraView.h"
#include "engine/world/Light.h"
#include "engine/world/MeshRenderer.h"

namespace engine {

WorldService::WorldService() : EngineService(ServiceOrder::CameraViews) {
    // The callback captures a bare `this`, so it may run only while this service lives.
    Engine::Current().Get<RenderService>().AddContributor(RenderService::World, [this](DrawList& list) { Contribute(list); });
}

void WorldService::Step(TickPhase phase) {
    if (phase == TickPhase::Animate) AdvanceViews();
}

Camera* WorldService::mainCamera() const {
    // The tag beats the order: with an untagged camera first and a tagged one second, the second
    // is returned.
    std::vector<Camera*> all = cameras.Items();
    for (Camera* c : all)
        if (c->gameObject()->tag == "MainCamera") return c;
    return all.empty() ? nullptr : all.front();
}

CameraView* WorldService::LiveView() const {
    CameraView* best = nullptr;
    for (CameraView* v : views.Items()) {
        // With priority/serial pairs 10/7, 20/1 and 20/5, the second replaces the first on
        // priority and the third wins on serial.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationSerial() > best->activationSerial()))
            best = v;
    }
    return best;
}

void WorldService::Contribute(DrawList& list) const {
    // Without a camera this block leaves the list's camera set-up untouched, yet the meshes below
    // are still added.
    if (Camera* cam = mainCamera()) {
        list.hasCamera = true;
        CameraSetup& c = list.camera;
        c.view = cam->worldToCameraMatrix();
        c.projection = cam->projectionMatrix();
        c.position = cam->transform()->position();
        c.clearColor = cam->backgroundColor;
        c.fog = settings_.fog;
        c.fogColor = settings_.fogColor;
        c.fogStart = settings_.fogStartDistance;
        c.fogEnd = settings_.fogEndDistance;
        c.ambient = settings_.ambientIntensity;
        std::vector<Light*> active = lights.Items();
        if (!active.empty()) {
            const Light& light = *active.front();
            c.lightDirection = light.transform()->forward();
            // Intensity is folded into the colour without clamping: a channel of 0.8 at intensity
            // 2 becomes 1.6.
            c.lightColor = {light.color.r * light.intensity, light.color.g * light.intensity, light.color.b * light.intensity, 1.0f};
        } else {
            c.lightDirection = settings_.lightDirection;
            c.lightColor = settings_.lightColor;
        }
    }
    // A park's renderers lie all over memory, each a chain of reads (its handle, the renderer,
    // its object, its transform): the walk asks for each link a few renderers ahead, so it does
    // not wait on every one. Its world matrices are each checked once (Transform::WorldPass).
    Transform::WorldPass pass;
    const std::vector<Ref<MeshRenderer>>& slots = renderers.slots();
    const std::size_t n = slots.size();
    // Adds to the present size because the list may already hold meshes; gaps make `n` an upper
    // bound.
    list.meshes.reserve(list.meshes.size() + n);
    // The distances must shrink along the chain, since each stage reads what the previous one
    // fetched. Slot 20 has its handle requested at i = 0, its renderer at 8, its object at 14 and
    // its transform at 17.
    constexpr std::size_t kHandleAhead = 20, kRendererAhead = 12, kObjectAhead = 6, kTransformAhead = 3;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kHandleAhead < n) slots[i + kHandleAhead].Prefetch();
        if (i + kRendererAhead < n)
            if (const MeshRenderer* r = slots[i + kRendererAhead].Get()) __builtin_prefetch(r);
        if (i + kObjectAhead < n)
            if (const MeshRenderer* r = slots[i + kObjectAhead].Get()) r->gameObject()->PrefetchPlacement();
        if (i + kTransformAhead < n)
            if (const MeshRenderer* r = slots[i + kTransformAhead].Get()) r->transform()->PrefetchWorld();
        const MeshRenderer* r = slots[i].Get();
        if (!r) continue;
        list.meshes.push_back({.mesh = r->mesh, .model = r->transform()->localToWorldMatrix(), .color = r->color});
    }
}

void WorldService::AdvanceViews() {
    // Views move first, so the brains blend towards this frame's poses.
    for (CameraView* v : views.Items()) v->UpdatePose();
    const TimeState& time = Engine::Current().time();
    // Items() is a copy, so a brain that an earlier one switched off is still in it and must be
    // tested here.
    for (CameraBrain* b : brains.Items())
        if (b->isActiveAndEnabled()) b->Advance(b->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
}

}  // namespace engine
