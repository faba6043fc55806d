#pragma once
// The one entry point of the game's sound: music and effects over the two mixers, audible or
// silent as the player's settings in ZuData say. A scene singleton; the mixers are objects of
// their own that the scene points it to.
//
//   Qo::SoundManager::Instance()->PlaySFX("Click");
#include <string>

#include "core/MonoSingleton.h"
#include "sound/BGMMixer.h"
#include "sound/SFXMixer.h"
#include "sound/eBGMType.h"
#include "sound/eSFXType.h"

namespace Qo {

class SoundManager : public MonoSingleton<SoundManager> {
public:
    // Runs both mixers' creation steps, the music mixer's first. It takes the place of the
    // singleton base's step: the instance is found by the lookup on first use.
    void Awake() override;

    // With music switched off in the settings, first silences the music mixer; then starts
    // the music either way, so switching it on later is heard at once.
    void PlayBGM(eBGMType type);
    void StopBGM(eBGMType type);
    void StopAllBGM();
    // Plays only while effects are switched on in the settings; otherwise nothing at all.
    void PlaySFX(const std::string& sfxName, bool isLoop = false);
    void StopSFXLoop(const std::string& sfxName);
    void StopSFXAllLoop();
    // 0 or less silences, anything above makes audible (no levels in between), over 0.1 s.
    void SetBGMVolume(float value);
    void SetSfxVolume(float value);

    engine::Ref<BGMMixer> _bgmMixer;
    engine::Ref<SFXMixer> _sfxMixer;
};

}  // namespace Qo
