#pragma once
// Music and sound effects over the audio mixers; the one entry point of the game's sound.
// The playing side comes with the game's mixers; for now every call is accepted and does
// nothing, so callers can be written against the final shape.
#include <string>

#include "core/MonoSingleton.h"

namespace Qo {

enum class eBGMType { NONE = 0, BG = 1, MUTE = 2 };
enum class eSFXType { PLAY = 0, MUTE = 1 };

class SoundManager : public MonoSingleton<SoundManager> {
public:
    void PlayBGM(eBGMType type);
    void StopBGM(eBGMType type);
    void StopAllBGM();
    void PlaySFX(const std::string& sfxName, bool isLoop = false);
    void StopSFXLoop(const std::string& sfxName);
    void StopSFXAllLoop();
    // 0 or less silences, anything above makes audible (no levels in between).
    void SetBGMVolume(float value);
    void SetSfxVolume(float value);
};

}  // namespace Qo
