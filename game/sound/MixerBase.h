#pragma once
// The base of a mixer object: the engine audio mixer it drives, its silent snapshot "Mute" and
// its channels, the audio sources of its direct children, found by name when the object is
// created. The creation step can run more than once (the sound manager runs it too) and leaves
// the same state each time.
//
//   {"name": "SFXMixer", "components": [{"type": "SFXMixer", "_mixer": "#audio/SFXMixer", ...}],
//    "children": [{"name": "Channel_0", "components": [{"type": "AudioSource", ...}]}, ...]}
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "sound/IMixer.h"

namespace Qo {

class MixerBase : public engine::Behaviour, public IMixer {
public:
    // Seconds a switch between snapshots takes.
    static constexpr float kTransitionSeconds = 0.1f;

    // CreateSnapShot(), then CreateAudioChannel().
    void Awake() override;
    void Initialize() override;
    void Clear() override;
    virtual void CreateSnapShot() = 0;
    virtual void CreateAudioChannel() = 0;

    engine::Ref<engine::AudioMixer> _mixer;
    engine::Ref<engine::AudioMixerSnapshot> _snapshotMute;
    // In lookup order; an entry is empty when its child or the child's audio source is missing.
    std::vector<engine::Ref<engine::AudioSource>> _audioChannels;

protected:
    // The mixer's snapshot of that name, or nullptr (also without a mixer).
    engine::AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    // The audio source of the direct child of that name, or nullptr.
    engine::AudioSource* ChildChannel(std::string_view name) const;
    // The mixer blends to `snapshot` over kTransitionSeconds; nothing for an empty one.
    void TransitionTo(const engine::Ref<engine::AudioMixerSnapshot>& snapshot) const;
};

}  // namespace Qo
