/*
 * Turns play and stop requests into voices held by the engine's AudioService and works out how
 * loud they should be. The source keeps no list of its voices: starting, stopping and querying all
 * go through the service, with the source itself as the key. Enabling may start the clip, and
 * disabling ends its one-shots too.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" + gameObject()->Path() + "')");
        return;
    }
    AudioService* service = AudioService::Current();
    if (!service) return;
    // Ends only the clip's own voice, so one-shots sound on through a restart. It runs before the
    // clip check, so Play after clearing `clip` still silences the old one.
    service->StopVoices(*this, true);
    if (AudioClip* c = clip.Get()) service->StartVoice(*this, *c, loop, 1.0f, true);
}

void AudioSource::Stop() {
    // Find rather than Current: stopping must not create a service just to find it has no voices.
    if (AudioService* service = AudioService::Find()) service->StopVoices(*this, false);
}

bool AudioSource::isPlaying() const {
    AudioService* service = AudioService::Find();
    return service && service->IsPlaying(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" + gameObject()->Path() + "')");
        return;
    }
    if (AudioService* service = AudioService::Current()) service->StartVoice(*this, *oneShot, false, std::max(volumeScale, 0.0f), false);
}

float AudioSource::GroupGain() const {
    int index = -1;
    const AudioMixer* m = mixer.Get();
    if (m) index = mixerGroup.empty() ? 0 : m->FindGroup(mixerGroup);
    else if (!mixerGroup.empty()) m = AudioMixer::FindLoadedGroup(mixerGroup, &index);
    // A negative index, as when no group was matched, gives gain 1 rather than silence.
    return m && index >= 0 ? m->GroupGain(index) : 1.0f;
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    // The clamp comes before the gain: volume 1.5 with gain 0.5 gives 0.5, not 0.75.
    return std::clamp(volume, 0.0f, 1.0f) * GroupGain();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

IDLEPARK_REGISTER_COMPONENT(AudioSource, Behaviour) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("mute", &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mixer", &AudioSource::mixer);
    t.Field("mixerGroup", &AudioSource::mixerGroup);
}

}  // namespace engine
