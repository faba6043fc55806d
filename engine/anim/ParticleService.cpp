/*
 * Keeps the list of enabled particle systems, advances them once per frame and turns their live
 * particles into draw items. The constructor hooks both draw methods into the renderer, and
 * systems enter and leave the list through Add and Remove as they are enabled and disabled. Step
 * moves the simulation on, while the draw methods only read it. OnUi splits the systems between
 * the two draw passes, so a system is drawn in one of them and never in both.
 */
#include "engine/anim/ParticleService.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"

namespace engine {
namespace {

bool OnUi(const ParticleSystem& s) { return s.transform()->isRect(); }

}  // namespace

ParticleService::ParticleService() : EngineService(ServiceOrder::Particles) {
    auto& render = Engine::Current().Get<RenderService>();
    // Both callbacks capture this, so the service must stay alive for as long as the renderer can
    // call them.
    render.AddContributor(RenderService::Particles, [this](DrawList& list) { DrawWorld(list); });
    render.AddContributor(kUiOrder, [this](DrawList& list) { DrawUi(list); });
}

void ParticleService::Step(TickPhase phase) {
    if (phase != TickPhase::Animate) return;
    const TimeState& time = Engine::Current().time();
    // Iterates over a copy, so adding or removing a system during the loop can't invalidate the
    // iteration. The refs are checked again below because a system may be gone by its turn.
    std::vector<Ref<ParticleSystem>> list = systems_;
    for (const Ref<ParticleSystem>& ref : list) {
        ParticleSystem* s = ref.Get();
        if (!s || !s->isActiveAndEnabled()) continue;
        s->Advance(s->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    // Refs to destroyed systems are dropped here, after the loop, so the list doesn't grow with
    // dead entries.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
}

void ParticleService::Add(ParticleSystem& system) {
    // A system listed twice would advance twice per frame and be drawn twice, so a repeated Add
    // does nothing.
    if (std::find(systems_.begin(), systems_.end(), Ref<ParticleSystem>(&system)) == systems_.end())
        systems_.emplace_back(&system);
}

void ParticleService::Remove(const ParticleSystem& system) {
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& r) { return !r || r.Get() == &system; });
}

void ParticleService::DrawWorld(DrawList& list) const {
    for (const Ref<ParticleSystem>& ref : systems_) {
        const ParticleSystem* s = ref.Get();
        if (!s || !s->isActiveAndEnabled() || OnUi(*s)) continue;
        for (const Particle& p : s->particles())
            list.particles.push_back({.position = s->WorldPosition(p), .size = p.size, .color = s->ColorOf(p)});
    }
}

void ParticleService::DrawUi(DrawList& list) const {
    for (const Ref<ParticleSystem>& ref : systems_) {
        const ParticleSystem* s = ref.Get();
        if (!s || !s->isActiveAndEnabled() || !OnUi(*s)) continue;
        for (const Particle& p : s->particles()) {
            glm::vec3 at = s->WorldPosition(p);
            UiItem item;
            // The particle's position is the centre of the quad, and a corner radius of half the
            // size makes it a circle. Size 8 at (100, 50) gives min (96, 46) and radius 4.
            item.quad.min = glm::vec2(at) - glm::vec2(p.size * 0.5f);
            item.quad.size = glm::vec2(p.size);
            item.quad.color = s->ColorOf(p);
            item.quad.cornerRadius = p.size * 0.5f;
            list.ui.push_back(item);
        }
    }
}

}  // namespace engine
