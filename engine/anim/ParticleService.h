#pragma once
// Advances every enabled ParticleSystem in the Animate phase and draws their particles: world
// systems as ParticleDraw items (RenderService::Particles), systems on UI objects as round UI
// quads above the rest of the UI (RenderService::Ui + 50).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderService.h"

namespace engine {

class ParticleSystem;

class ParticleService final : public EngineService {
public:
    static constexpr int kUiOrder = RenderService::Ui + 50;  // after the UI's own items

    ParticleService();
    void Step(TickPhase phase) override;
    void Add(ParticleSystem& system);
    void Remove(const ParticleSystem& system);

    void DrawWorld(DrawList& list) const;
    void DrawUi(DrawList& list) const;

private:
    std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace engine
