#pragma once
// Plays clips on the object it sits on, through a group of a mixer:
//
//   {"type": "AudioSource", "clip": "#audio/Click", "loop": false, "volume": 1,
//    "playOnAwake": false, "mixer": "#audio/SFXMixer", "mixerGroup": "SFX"}
//
// What the device hears is volume x the group's gain (through its parents), applied again
// every frame, so snapshot transitions are heard while a clip plays. Without a mixer the group
// is looked up by name among the loaded mixers; with neither, the volume is used as it is.
// Sound plays in real time: the game's time scale does not touch it.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    bool loop = false;
    float volume = 1;          // 0..1
    bool mute = false;
    bool playOnAwake = true;   // plays `clip` each time the source is enabled
    Ref<AudioMixer> mixer;
    std::string mixerGroup;    // a group of `mixer`; empty: its first group

    // (Re)starts `clip` from its beginning; a source without a clip stays silent. Refused with a
    // warning while the source is disabled or its object inactive.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // The clip or a one-shot is still sounding.
    bool isPlaying() const;
    // Plays `clip` once on top of whatever plays, at volume x volumeScale; Stop ends it too.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);

    // The mixer group's gain now (1 when not routed to a group).
    float GroupGain() const;
    // What the device gets for this source's voices (before a one-shot's scale).
    float EffectiveVolume() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
