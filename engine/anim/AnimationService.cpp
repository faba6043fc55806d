#include "engine/anim/AnimationService.h"

#include "engine/anim/Animator.h"

namespace engine {

void AnimationService::Step(TickPhase phase) {
    if (phase != TickPhase::Animate) return;
    if (removed_) Compact();
    Engine& engine = Engine::Current();
    const TimeState& time = engine.time();
    // Events may enable or disable animators: the ones enabled now wait for the next frame, the
    // ones disabled keep their slot (marked) until the walk is over.
    const size_t n = animators_.size();
    // A large park's animators lie all over memory: fetch the animators a few ahead of the one
    // advanced, and what the nearer ones (arrived by then) lead to: their states and objects.
    constexpr size_t kAhead = 4, kNear = 2;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Entry& ahead = animators_[i + kAhead];
            if (ahead.advances && ahead.checked == engine.structureVersion()) {
                const char* object = reinterpret_cast<const char*>(ahead.key);
                for (size_t at = 0; at < sizeof(Animator); at += 64) __builtin_prefetch(object + at);
            }
        }
        if (i + kNear < n) {
            const Entry& near = animators_[i + kNear];
            if (near.advances && near.checked == engine.structureVersion()) near.key->Prefetch();
        }
        Entry& e = animators_[i];
        const std::uint64_t version = engine.structureVersion();
        Animator* a = nullptr;
        if (e.checked == version) {
            // Nothing changed since the last look: the animator is as it was then.
            if (!e.advances) continue;
            a = const_cast<Animator*>(e.key);
        } else {
            a = e.animator.Get();
            if (!a) {
                // Destroyed without being disabled: drop its slot.
                if (!e.removed) {
                    if (auto it = index_.find(e.key); it != index_.end() && it->second == i) index_.erase(it);
                    e.removed = true;
                    ++removed_;
                }
                continue;
            }
            e.advances = a->isActiveAndEnabled();
            e.checked = version;
            if (!e.advances) continue;
        }
        a->Advance(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
}

void AnimationService::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < animators_.size(); ++i) {
        if (animators_[i].removed) continue;
        if (kept != i) {
            animators_[kept] = std::move(animators_[i]);
            index_[animators_[kept].key] = kept;
        }
        ++kept;
    }
    animators_.resize(kept);
    removed_ = 0;
}

void AnimationService::Add(Animator& animator) {
    if (auto it = index_.find(&animator); it != index_.end()) {
        if (animators_[it->second].animator.Get() == &animator) return;
        // A destroyed animator's slot that a new one at the same address inherits.
        animators_[it->second].removed = true;
        ++removed_;
    }
    index_[&animator] = animators_.size();
    animators_.push_back({Ref<Animator>(&animator), &animator, false});
}

void AnimationService::Remove(const Animator& animator) {
    auto it = index_.find(&animator);
    if (it == index_.end()) return;
    Entry& e = animators_[it->second];
    index_.erase(it);
    if (e.removed) return;
    e.removed = true;
    ++removed_;
}

int AnimationService::count() const {
    int n = 0;
    for (const Entry& e : animators_) n += !e.removed && e.animator;
    return n;
}

}  // namespace engine
