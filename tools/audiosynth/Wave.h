#pragma once
// A mono sound being made: float samples at 44.1 kHz, voices mixed in, written out as a
// 16-bit PCM WAV file. A looping wave wraps what runs past its end round to its start, so the
// loop joins without a seam.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace audiosynth {

constexpr int kSampleRate = 44100;

enum class Waveform { Sine, Triangle, SoftSquare };

// Attack to full level, then an exponential fall with time constant `decay` (0: hold), and a
// linear release over the last `release` seconds of the note.
struct Envelope {
    double attack = 0.002;
    double decay = 0;
    double release = 0.01;
};

struct Note {
    double start = 0;     // seconds
    double length = 0.1;  // seconds, release included
    double frequency = 440;
    double endFrequency = 0;  // > 0: exponential glide to this by the end
    double amplitude = 0.5;
    Waveform waveform = Waveform::Sine;
    Envelope envelope;
};

class Wave {
public:
    Wave(double seconds, bool loop);

    double seconds() const { return double(samples_.size()) / kSampleRate; }
    void AddNote(const Note& note);
    // Noise through a one-pole low-pass (cutoff in Hz; 0: none) or high-pass, with an envelope.
    void AddNoise(double start, double length, double amplitude, Envelope envelope, double lowPassHz, bool highPass);
    // Scales so the loudest sample is `peak` (0..1).
    void Normalize(double peak);
    // Linear fades at both ends (one-shots only: a loop must not be faded).
    void FadeEdges(double inSeconds, double outSeconds);
    bool WriteWav(const std::filesystem::path& file) const;

private:
    void Add(std::int64_t index, double value);
    double EnvelopeAt(const Envelope& e, double t, double length) const;

    std::vector<double> samples_;
    bool loop_;
    std::uint32_t noiseState_ = 0x12345678u;  // fixed seed: the same bytes on every build
};

}  // namespace audiosynth
