#pragma once
// A second effect mixer with the same channels, clips, snapshots and messages as Qo::SFXMixer,
// its snapshots named by its own enumeration. The game does not use it.
#include "sound/SFXMixer.h"

class SFXMixer2 : public Qo::SFXMixer {
public:
    enum class eSFXType2 : std::int32_t { PLAY = 0, MUTE = 1 };

    void Awake() override;
    void Initialize() override;
    void Clear() override;
    void TransSnapShot(eSFXType2 type);
};
