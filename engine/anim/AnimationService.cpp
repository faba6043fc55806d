/*
 * Holds references to the enabled animators and moves each live, active one forward once per
 * Animate phase, by scaled or unscaled frame time as it asks. Animators register in OnEnable and
 * leave in OnDisable.
 */
#include "engine/anim/AnimationService.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimationService::Step(TickPhase phase) {
    if (phase != TickPhase::Animate) return;
    const TimeState& time = Engine::Current().time();
    // Events may enable or disable animators: walk a copy, then drop the dead entries.
    std::vector<Ref<Animator>> list = animators_;
    for (const Ref<Animator>& ref : list) {
        Animator* a = ref.Get();
        // An earlier animator's event may have destroyed or disabled this one after the copy was
        // made. One enabled during the walk waits for the next step.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Advance(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimationService::Add(Animator& animator) {
    // A duplicate entry would advance the animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), Ref<Animator>(&animator)) == animators_.end())
        animators_.emplace_back(&animator);
}

void AnimationService::Remove(const Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.Get() == &animator; });
}

int AnimationService::count() const {
    return int(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return bool(r); }));
}

}  // namespace engine
