/*
 * Plays short effects on a small pool of channels, choosing the clip by part of its name. Play and
 * StopLoop share FindClip, so the same name leads both to the same clip while the list is
 * unchanged. No record of running effects is kept: the channels' own clip, loop and playing states
 * tell what to reuse or stop.
 */
#include "sound/SFXMixer.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "text/StringUtil.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::SFXMixer, "SFXMixer", Qo_SFXMixer, Qo::MixerBase) {
    t.Field("_clips", &Qo::SFXMixer::_clips);
    t.Field("_isOnSFX", &Qo::SFXMixer::_isOnSFX);
}

namespace Qo {

void SFXMixer::Initialize() {}

void SFXMixer::Clear() {}

void SFXMixer::CreateSnapShot() {
    _snapshotMute = FindSnapshot("Mute");
    _snapshotPlay = FindSnapshot("Play");
}

void SFXMixer::CreateAudioChannel() {
    _audioChannels.clear();
    for (int i = 0; i < CHANNEL_COUNT; ++i) _audioChannels.emplace_back(ChildChannel(StringUtil::Format("Channel_{0}", i)));
}

engine::AudioClip* SFXMixer::FindClip(const std::string& sfxName) const {
    if (_clips.empty()) {
        engine::Debug::LogError("SFXClips is null");
        return nullptr;
    }
    // List order matters: "Click" also matches a clip named "ButtonClick" if that stands earlier.
    // An empty name matches the first clip present.
    for (const engine::Ref<engine::AudioClip>& clip : _clips)
        if (clip && clip->name().find(sfxName) != std::string::npos) return clip.Get();
    engine::Debug::LogError(StringUtil::Format("Not Found Clip! Please check name : [ {0} ]", sfxName));
    return nullptr;
}

void SFXMixer::Play(const std::string& sfxName, bool isLoop) {
    engine::AudioClip* clip = FindClip(sfxName);
    if (!clip) return;
    for (const engine::Ref<engine::AudioSource>& channel : _audioChannels) {
        // A missing channel is passed over like a busy one, which shrinks the pool.
        if (!channel || channel->isPlaying()) continue;
        channel->clip = clip;
        channel->loop = isLoop;
        channel->Play();
        return;
    }
}

void SFXMixer::StopLoop(const std::string& sfxName) {
    engine::AudioClip* clip = FindClip(sfxName);
    if (!clip) return;
    for (const engine::Ref<engine::AudioSource>& channel : _audioChannels)
        if (channel && channel->clip.Get() == clip && channel->isPlaying()) channel->Stop();
}

void SFXMixer::StopAllLoop() {
    // A finished channel keeps its loop setting from the last Play, so the playing state is tested
    // too.
    for (const engine::Ref<engine::AudioSource>& channel : _audioChannels)
        if (channel && channel->isPlaying() && channel->loop) channel->Stop();
}

void SFXMixer::TransSnapShot(eSFXType type) {
    switch (type) {
        case eSFXType::MUTE: TransitionTo(_snapshotMute); break;
        case eSFXType::PLAY: TransitionTo(_snapshotPlay); break;
    }
}

}  // namespace Qo
