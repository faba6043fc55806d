#pragma once
// Advances every enabled Animator in the Animate phase, in the order they were enabled.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
    struct Entry {
        Ref<Animator> animator;
        const Animator* key = nullptr;  // the animator's address, its entry in `index_`
        bool removed = false;           // taken out; the slot goes at the next compaction
        // Whether the animator was alive, enabled and active in the hierarchy at the engine's
        // structure version `checked` (0: never looked at). Anything that could change either
        // answer changes the structure, so an equal version means the same answer.
        bool advances = false;
        std::uint64_t checked = 0;
    };
    void Compact();

    // In the order they were enabled. Removing leaves a marked slot, so an animator taken out
    // while the list is walked is still met there, as if the walk went over a copy taken first.
    std::vector<Entry> animators_;
    std::unordered_map<const Animator*, size_t> index_;  // the slot of each animator in the list
    size_t removed_ = 0;                                 // marked slots
};

}  // namespace engine
