/*
 * Forwards its steps to Qo::SFXMixer and translates its own snapshot kinds; whatever is not MUTE
 * becomes PLAY.
 */
#include "sound/SFXMixer2.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(SFXMixer2, Qo::SFXMixer) {}

void SFXMixer2::Awake() { Qo::SFXMixer::Awake(); }

void SFXMixer2::Initialize() { Qo::SFXMixer::Initialize(); }

void SFXMixer2::Clear() { Qo::SFXMixer::Clear(); }

void SFXMixer2::TransSnapShot(eSFXType2 type) {
    Qo::SFXMixer::TransSnapShot(type == eSFXType2::MUTE ? Qo::eSFXType::MUTE : Qo::eSFXType::PLAY);
}
