/*
 * Holds one named set of group volumes and passes transitions on to the mixer it belongs to.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::vector<float> volumes)
    : mixer_(&mixer), name_(std::move(name)), volumes_(std::move(volumes)) {}

// An index outside the list reads as silence.
float AudioMixerSnapshot::volume(int index) const {
    return index >= 0 && index < int(volumes_.size()) ? volumes_[size_t(index)] : AudioMixer::kSilentDb;
}

void AudioMixerSnapshot::TransitionTo(float seconds) const { mixer_->TransitionTo(this, seconds); }

}  // namespace engine
