/*
 * Gives the concrete mixers their creation sequence and the lookups they build on. Awake calls the
 * two virtual creation steps, which use FindSnapshot and ChildChannel to fill the shared members.
 */
#include "sound/MixerBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::MixerBase, "MixerBase", Qo_MixerBase, engine::Behaviour) {
    t.Field("_mixer", &Qo::MixerBase::_mixer);
}

namespace Qo {

void MixerBase::Awake() {
    CreateSnapShot();
    CreateAudioChannel();
}

void MixerBase::Initialize() {}

void MixerBase::Clear() {}

engine::AudioMixerSnapshot* MixerBase::FindSnapshot(std::string_view name) const {
    return _mixer ? _mixer->FindSnapshot(name) : nullptr;
}

engine::AudioSource* MixerBase::ChildChannel(std::string_view name) const {
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        engine::Transform* child = self->GetChild(i);
        // The first child of that name decides; if it has no audio source, a later namesake is not
        // tried.
        if (child->name() == name) return child->GetComponent<engine::AudioSource>();
    }
    return nullptr;
}

void MixerBase::TransitionTo(const engine::Ref<engine::AudioMixerSnapshot>& snapshot) const {
    if (snapshot) snapshot->TransitionTo(kTransitionSeconds);
}

}  // namespace Qo
