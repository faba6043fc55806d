#include "platform/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "platform/QuietStderr.h"

namespace platform {
namespace {

int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME)); }

// Holds the output's lock (the mixing thread's) while it lives.
class OutputLock {
public:
    explicit OutputLock(SDL_AudioDeviceID output) : output_(output) { SDL_LockAudioDevice(output_); }
    ~OutputLock() { SDL_UnlockAudioDevice(output_); }
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    SDL_AudioDeviceID output_;
};

}  // namespace

SdlAudioDevice::OpenResult SdlAudioDevice::Open() {
    OpenResult result;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->mixer_.resize(kInitialChannels);
    device->channelVoice_.assign(kInitialChannels, 0);
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::MixCallback;
    wanted.userdata = device.get();
    const SDL_AudioDeviceID output =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (output == 0) {
        result.error = SDL_GetError();
        // The audio subsystem stays up, idle, until the process ends (and the device, which
        // never opened, leaves it so): quitting it joins SDL's ALSA hot-plug thread, which naps
        // 100 ms at a time, so a machine without a sound device would wait up to that long on
        // the way to the first frame.
        return result;
    }
    device->output_ = output;
    device->freq_ = got.freq;
    device->format_ = got.format;
    device->channels_ = got.channels;
    device->silence_ = got.silence;
    SDL_PauseAudioDevice(output, 0);
    result.device = std::move(device);
    return result;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (output_ == 0) return;       // never opened: see Open
    SDL_CloseAudioDevice(output_);  // the mixing thread ends before the clips go
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::MixCallback(void* self, std::uint8_t* stream, int length) { static_cast<SdlAudioDevice*>(self)->Mix(stream, length); }

// On the mixing thread, with the output's lock held: silence, then each channel in order added
// with SDL_MixAudioFormat at its volume; a looping clip starts over within the same buffer.
void SdlAudioDevice::Mix(std::uint8_t* stream, int length) {
    std::memset(stream, silence_, std::size_t(length));
    const std::size_t total = std::size_t(std::max(length, 0));
    for (Channel& c : mixer_) {
        if (!c.playing || c.paused) continue;
        std::size_t index = 0;
        while (c.playing && index < total) {
            const std::size_t n = std::min(total - index, c.clip->size() - c.at);
            const std::uint8_t* from = c.clip->bytes.data() + c.at;
            if (c.clip->doubled) {
                // Whole frames (the buffer and the clip are both): each sample into both channels.
                if (expanded_.size() < n) expanded_.resize(total);
                const std::uint8_t* sample = c.clip->bytes.data() + c.at / 2;
                for (std::size_t i = 0; i < n; i += 4, sample += 2) {
                    std::memcpy(&expanded_[i], sample, 2);
                    std::memcpy(&expanded_[i + 2], sample, 2);
                }
                from = expanded_.data();
            }
            SDL_MixAudioFormat(stream + index, from, format_, Uint32(n), c.volume);
            c.at += n;
            index += n;
            if (c.at >= c.clip->size()) {
                if (c.looping) c.at = 0;
                else c.playing = false;
            }
        }
    }
}

// Keeps `length` bytes of samples in the output's format: one channel of a 16-bit stereo
// output where both channels of every frame are the same (see Samples), else all of them.
void SdlAudioDevice::Keep(Samples& samples, const std::uint8_t* data, std::size_t length) const {
    const std::size_t frames = length / 4;
    bool doubled = channels_ == 2 && SDL_AUDIO_BITSIZE(format_) == 16 && frames > 0 && length % 4 == 0;
    for (std::size_t i = 0; doubled && i < frames; ++i) doubled = std::memcmp(data + 4 * i, data + 4 * i + 2, 2) == 0;
    samples.doubled = doubled;
    if (!doubled) {
        samples.bytes.assign(data, data + length);
        return;
    }
    samples.bytes.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) std::memcpy(&samples.bytes[2 * i], data + 4 * i, 2);
}

// The clip decoded as SDL_mixer's Mix_LoadWAV decodes it: SDL reads the WAV, and SDL's
// converter brings whole sample frames of it to the output's rate, format and channels.
const SdlAudioDevice::Samples* SdlAudioDevice::Chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    if (unreadable_.count(file)) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 length = 0;
    auto unreadable = [&] {
        engine::Debug::LogWarningFormat("audio: cannot read {}: {}", file, SDL_GetError());
        unreadable_.insert(file);
        return nullptr;
    };
    if (!SDL_LoadWAV(file.c_str(), &spec, &wav, &length)) return unreadable();
    auto samples = std::make_unique<Samples>();
    if (spec.format != format_ || spec.channels != channels_ || spec.freq != freq_) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format_, std::uint8_t(channels_), freq_) < 0) {
            SDL_FreeWAV(wav);
            return unreadable();
        }
        const Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        cvt.len = int(length & ~(frame - 1));
        std::vector<std::uint8_t> work(std::size_t(cvt.len) * std::size_t(cvt.len_mult));
        std::memcpy(work.data(), wav, std::size_t(cvt.len));
        SDL_FreeWAV(wav);
        cvt.buf = work.data();
        if (SDL_ConvertAudio(&cvt) < 0) return unreadable();
        Keep(*samples, work.data(), std::size_t(cvt.len_cvt));  // only the samples, not the conversion's room
    } else {
        Keep(*samples, wav, length);
        SDL_FreeWAV(wav);
    }
    return chunks_.emplace(file, std::move(samples)).first->second.get();
}

void SdlAudioDevice::Prepare(const engine::AudioClipInfo& clip) { Chunk(clip.file); }

bool SdlAudioDevice::ChannelPlaying(int channel) const { return mixer_[std::size_t(channel)].playing; }

// Under the output's lock: the first channel that plays nothing starts `clip`; -1 when all play.
int SdlAudioDevice::StartOnFreeChannel(const Samples& clip, bool loop) {
    for (std::size_t i = 0; i < mixer_.size(); ++i) {
        if (ChannelPlaying(int(i))) continue;
        Channel& c = mixer_[i];
        c.clip = &clip;
        c.at = 0;
        c.playing = !clip.empty();
        c.looping = loop && !clip.empty();
        c.paused = false;
        return int(i);
    }
    return -1;
}

int SdlAudioDevice::Play(const engine::AudioClipInfo& clip, bool loop, float volume) {
    const Samples* samples = Chunk(clip.file);
    if (!samples) return 0;
    int channel;
    {
        OutputLock lock(output_);
        channel = StartOnFreeChannel(*samples, loop);
        if (channel < 0 && channelCount() < kMaxChannels) {
            const std::size_t grown = std::size_t(std::min(kMaxChannels, channelCount() * 2));
            mixer_.resize(grown);
            channelVoice_.resize(grown, 0);
            channel = StartOnFreeChannel(*samples, loop);
        }
        if (channel >= 0) mixer_[std::size_t(channel)].volume = MixVolume(volume);
    }
    if (channel < 0) {
        engine::Debug::LogWarningFormat("audio: no free channel for {}", clip.file);
        return 0;
    }
    if (int old = channelVoice_[size_t(channel)]) voiceChannel_.erase(old);
    int voice = nextVoice_++;
    channelVoice_[size_t(channel)] = voice;
    voiceChannel_[voice] = channel;
    return voice;
}

int SdlAudioDevice::ChannelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || channelVoice_[size_t(it->second)] != voice) return -1;
    OutputLock lock(output_);
    return ChannelPlaying(it->second) ? it->second : -1;
}

void SdlAudioDevice::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    OutputLock lock(output_);
    Channel& c = mixer_[size_t(channel)];
    c.playing = false;
    c.looping = false;
}

bool SdlAudioDevice::IsPlaying(int voice) const { return ChannelOf(voice) >= 0; }

void SdlAudioDevice::SetVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    OutputLock lock(output_);
    mixer_[size_t(channel)].volume = MixVolume(volume);
}

void SdlAudioDevice::SetPaused(bool paused) {
    OutputLock lock(output_);
    for (Channel& c : mixer_)
        if (c.playing) c.paused = paused;
}

void SdlAudioDevice::Update(float) {
    // Forget voices that have ended, so the table stays as small as what plays.
    OutputLock lock(output_);
    for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
        if (!ChannelPlaying(it->second)) {
            channelVoice_[size_t(it->second)] = 0;
            it = voiceChannel_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
