#pragma once
// The music mixer: one looping channel per kind of music (children "BG" and "MUTE", named by
// TypeAsist::ToName), and the snapshots "Mute" and "BG".
#include <vector>

#include "engine/audio/AudioClip.h"
#include "sound/MixerBase.h"
#include "sound/eBGMType.h"

namespace Qo {

class BGMMixer : public MixerBase {
public:
    // Loops the channel of `type` on its own clip and notes the type; nothing while music is
    // off (IsOnBGM false) or when no channel has that name.
    void Play(eBGMType type);
    // Stops the channel of `type`; nothing while music is off.
    void Stop(eBGMType type);
    // Stops every channel, whether music is on or off.
    void StopAll();
    // The channel of `type` is sounding.
    bool IsPlaying(eBGMType type) const;
    // MUTE: to "Mute", BG: to "BG", both over 0.1 s; NONE: nothing.
    void TransSnapShot(eBGMType type);

    bool IsOnBGM() const { return _isOnBGM; }
    void IsOnBGM(bool value) { _isOnBGM = value; }

    void Initialize() override;
    void Clear() override;
    void CreateSnapShot() override;
    void CreateAudioChannel() override;

    std::vector<engine::Ref<engine::AudioClip>> _clips;  // the music clips; the channels carry their own
    static constexpr float BPM = 128.0f;                  // the music's tempo
    eBGMType _curBGMType = eBGMType::NONE;                // the kind last started
    engine::Ref<engine::AudioMixerSnapshot> _snaplobby;   // "BG", the audible snapshot

private:
    // The first channel whose object is named after `type`, or nullptr.
    engine::AudioSource* FindChannel(eBGMType type) const;

    bool _isOnBGM = true;
};

}  // namespace Qo
