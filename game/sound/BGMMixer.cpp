/*
 * Plays looping music on channels found by object name and switches the mixer between its audible
 * and silent snapshots. The creation steps fill the channel list and snapshots that the other
 * methods use, so they have to run first. The on/off flag gates Play and Stop but not StopAll,
 * IsPlaying or the snapshots.
 */
#include "sound/BGMMixer.h"

#include "engine/core/TypeRegistry.h"
#include "text/TypeAsist.h"

IDLEPARK_REGISTER_COMPONENT_AS(Qo::BGMMixer, "BGMMixer", Qo_BGMMixer, Qo::MixerBase) {
    t.Field("_clips", &Qo::BGMMixer::_clips);
    t.Field("_curBGMType", &Qo::BGMMixer::_curBGMType);
}

namespace Qo {

void BGMMixer::Initialize() {}

void BGMMixer::Clear() {}

void BGMMixer::CreateSnapShot() {
    _snapshotMute = FindSnapshot("Mute");
    _snaplobby = FindSnapshot("BG");
}

void BGMMixer::CreateAudioChannel() {
    // Emptied first, so a repeated creation step does not double the channels.
    _audioChannels.clear();
    for (eBGMType type : {eBGMType::BG, eBGMType::MUTE}) _audioChannels.emplace_back(ChildChannel(TypeAsist::ToName(type)));
}

engine::AudioSource* BGMMixer::FindChannel(eBGMType type) const {
    const std::string name = TypeAsist::ToName(type);
    for (const engine::Ref<engine::AudioSource>& channel : _audioChannels)
        if (channel && channel->name() == name) return channel.Get();
    return nullptr;
}

void BGMMixer::Play(eBGMType type) {
    if (!_isOnBGM) return;
    engine::AudioSource* channel = FindChannel(type);
    if (!channel) return;
    // Noted only once a channel is found; a missing one leaves the earlier kind in place. Other
    // channels that are playing are not stopped.
    _curBGMType = type;
    channel->loop = true;
    channel->Play();
}

void BGMMixer::Stop(eBGMType type) {
    if (!_isOnBGM) return;
    if (engine::AudioSource* channel = FindChannel(type)) channel->Stop();
}

void BGMMixer::StopAll() {
    for (const engine::Ref<engine::AudioSource>& channel : _audioChannels)
        if (channel) channel->Stop();
}

bool BGMMixer::IsPlaying(eBGMType type) const {
    engine::AudioSource* channel = FindChannel(type);
    return channel && channel->isPlaying();
}

void BGMMixer::TransSnapShot(eBGMType type) {
    switch (type) {
        case eBGMType::MUTE: TransitionTo(_snapshotMute); break;
        case eBGMType::BG: TransitionTo(_snaplobby); break;
        case eBGMType::NONE: break;
    }
}

}  // namespace Qo
