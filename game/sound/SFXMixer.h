#pragma once
// The effect mixer: five interchangeable channels (children "Channel_0" to "Channel_4"), the
// effect clips, looked up by a part of their name, and the snapshots "Mute" and "Play".
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "sound/MixerBase.h"
#include "sound/eSFXType.h"

namespace Qo {

class SFXMixer : public MixerBase {
public:
    // Plays the first clip whose name contains `sfxName` (case-sensitive) on the lowest
    // channel that is not playing. With all five busy the effect is dropped without a word.
    // Logs "SFXClips is null" without clips and "Not Found Clip! Please check name : [ <name> ]"
    // when no clip answers.
    void Play(const std::string& sfxName, bool isLoop);
    // Stops every playing channel on the clip that `sfxName` finds, looping or not.
    void StopLoop(const std::string& sfxName);
    // Stops every playing channel that loops.
    void StopAllLoop();
    // MUTE: to "Mute", PLAY: to "Play", both over 0.1 s.
    void TransSnapShot(eSFXType type);

    void Initialize() override;
    void Clear() override;
    void CreateSnapShot() override;
    void CreateAudioChannel() override;

    // The effect clips, searched in order. An empty list counts as no list.
    std::vector<engine::Ref<engine::AudioClip>> _clips;
    static constexpr int CHANNEL_COUNT = 5;
    engine::Ref<engine::AudioMixerSnapshot> _snapshotPlay;  // "Play", the audible snapshot
    bool _isOnSFX = true;  // nothing reads it

private:
    // The clip for `sfxName`, or nullptr after logging why there is none.
    engine::AudioClip* FindClip(const std::string& sfxName) const;
};

}  // namespace Qo
