#include "sound/SoundManager.h"

#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::SoundManager, "SoundManager", Qo_SoundManager, engine::Behaviour) {
    t.Field("_bgmMixer", &Qo::SoundManager::_bgmMixer);
    t.Field("_sfxMixer", &Qo::SoundManager::_sfxMixer);
}

namespace Qo {

void SoundManager::Awake() {
    if (_bgmMixer) _bgmMixer->Awake();
    if (_sfxMixer) _sfxMixer->Awake();
}

void SoundManager::PlayBGM(eBGMType type) {
    if (!_bgmMixer) return;
    if (!ZuData::Instance()->GetIsSoundBg()) {
        SetBGMVolume(0);
        // Music that starts muted is silent from its first sample: the 0.1 s blend is for a
        // switch while it plays, and would let the start of the track through.
        if (!_bgmMixer->IsPlaying(type) && _bgmMixer->_snapshotMute) _bgmMixer->_snapshotMute->TransitionTo(0);
    }
    _bgmMixer->Play(type);
}

void SoundManager::StopBGM(eBGMType type) {
    if (_bgmMixer) _bgmMixer->Stop(type);
}

void SoundManager::StopAllBGM() {
    if (_bgmMixer) _bgmMixer->StopAll();
}

void SoundManager::PlaySFX(const std::string& sfxName, bool isLoop) {
    if (!ZuData::Instance()->GetIsSoundSfx()) return;
    if (_sfxMixer) _sfxMixer->Play(sfxName, isLoop);
}

void SoundManager::StopSFXLoop(const std::string& sfxName) {
    if (_sfxMixer) _sfxMixer->StopLoop(sfxName);
}

void SoundManager::StopSFXAllLoop() {
    if (_sfxMixer) _sfxMixer->StopAllLoop();
}

void SoundManager::SetBGMVolume(float value) {
    if (_bgmMixer) _bgmMixer->TransSnapShot(value <= 0 ? eBGMType::MUTE : eBGMType::BG);
}

void SoundManager::SetSfxVolume(float value) {
    if (_sfxMixer) _sfxMixer->TransSnapShot(value <= 0 ? eSFXType::MUTE : eSFXType::PLAY);
}

}  // namespace Qo
