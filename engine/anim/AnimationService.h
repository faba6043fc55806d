#pragma once
// Advances every enabled Animator in the Animate phase, in the order they were enabled.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animator;

class AnimationService final : public EngineService {
public:
    AnimationService() : EngineService(ServiceOrder::Animators) {}
    void Step(TickPhase phase) override;
    void Add(Animator& animator);
    void Remove(const Animator& animator);
    int count() const;

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
