#include "sound/SoundManager.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::SoundManager, "SoundManager", Qo_SoundManager, engine::Behaviour) {}

namespace Qo {

void SoundManager::PlayBGM(eBGMType) {}
void SoundManager::StopBGM(eBGMType) {}
void SoundManager::StopAllBGM() {}
void SoundManager::PlaySFX(const std::string&, bool) {}
void SoundManager::StopSFXLoop(const std::string&) {}
void SoundManager::StopSFXAllLoop() {}
void SoundManager::SetBGMVolume(float) {}
void SoundManager::SetSfxVolume(float) {}

}  // namespace Qo
