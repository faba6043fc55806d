#include "sound/SoundManager.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::SoundManager, "SoundManager", Qo_SoundManager, engine::Behaviour) {}

namespace Qo {
void SoundManager::SetBGMVolume(float) {}
void SoundManager::SetSfxVolume(float) {}
}  // namespace Qo
