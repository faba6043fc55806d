#pragma once
// Music and sound effects over the audio mixers. The playing side is filled in with the game's
// sound; for now the calls are accepted and do nothing.
#include <string>

#include "core/MonoSingleton.h"

namespace Qo {

class SoundManager : public MonoSingleton<SoundManager> {
public:
    void SetBGMVolume(float volume);
    void SetSfxVolume(float volume);
};

}  // namespace Qo
