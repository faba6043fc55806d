#pragma once
// A named set of group volumes of one mixer. Owned by its mixer; keep a Ref to hold one.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

class AudioMixerSnapshot final : public Object {
public:
    AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::vector<float> volumes);

    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    // The volume of group `index` of the mixer in this snapshot, in dB.
    float volume(int index) const;
    const std::vector<float>& volumes() const { return volumes_; }
    // The mixer blends to this snapshot over `seconds` (see AudioMixer::TransitionTo).
    void TransitionTo(float seconds) const;

private:
    AudioMixer* mixer_;
    std::string name_;
    std::vector<float> volumes_;
};

}  // namespace engine
