/*
 * Mixes notes and noise into a buffer of doubles and writes it as a mono 16-bit WAV file. Both
 * kinds of sound reach the buffer through Add, so overlapping ones sum and may pass 1 in size.
 * Normalize and FadeEdges change only what is mixed so far and belong after the sounds; WriteWav
 * clips what still lies out of range. The noise state runs on from call to call, so the order of
 * AddNoise calls affects the result.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace audiosynth {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Oscillator(Waveform w, double phase) {  // phase in cycles
    // Keeps the fraction of the cycle, for negative phases too: -0.25 becomes 0.75.
    double p = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine: return std::sin(2 * kPi * p);
        // Rises from -1 at 0 to 1 at half a cycle, then falls back; a quarter cycle gives 0.
        case Waveform::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Waveform::SoftSquare:
            // The first three odd harmonics: square-like, without the harsh top.
            return (std::sin(2 * kPi * p) + std::sin(6 * kPi * p) / 3 + std::sin(10 * kPi * p) / 5) * 0.8;
    }
    return 0;
}

// Writes the low byte first, as WAV wants, whatever the machine's own byte order.
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.write(b, 4);
}

}  // namespace

Wave::Wave(double seconds, bool loop) : samples_(size_t(std::llround(seconds * kSampleRate)), 0.0), loop_(loop) {}

void Wave::Add(std::int64_t index, double value) {
    const auto n = std::int64_t(samples_.size());
    if (n == 0) return;
    // In a loop the tail of a sound wraps round to the beginning, so the seam does not cut it:
    // with n = 100, index 105 goes to 5 and -1 to 99. Otherwise samples outside the wave are
    // dropped.
    if (loop_) index = ((index % n) + n) % n;
    else if (index < 0 || index >= n) return;
    samples_[size_t(index)] += value;
}

// Multiplies a linear attack, an exponential decay that starts where the attack ends, and a linear
// release towards `length`. With a release of 0.1 s, the level 0.025 s before the end is scaled by
// 0.25. A stage set to 0 is left out.
double Wave::EnvelopeAt(const Envelope& e, double t, double length) const {
    double level = e.attack > 0 && t < e.attack ? t / e.attack : 1.0;
    if (e.decay > 0 && t > e.attack) level *= std::exp(-(t - e.attack) / e.decay);
    double toEnd = length - t;
    if (e.release > 0 && toEnd < e.release) level *= std::max(toEnd, 0.0) / e.release;
    return level;
}

void Wave::AddNote(const Note& note) {
    const std::int64_t first = std::llround(note.start * kSampleRate);
    const std::int64_t count = std::llround(note.length * kSampleRate);
    const bool glide = note.endFrequency > 0 && note.endFrequency != note.frequency;
    const double ratio = glide ? std::log(note.endFrequency / note.frequency) : 0;
    double phase = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        // Glides by equal ratios in equal times: from 440 to 880 Hz the midpoint is about 622 Hz,
        // not 660.
        double f = glide ? note.frequency * std::exp(ratio * t / note.length) : note.frequency;
        Add(first + i, note.amplitude * EnvelopeAt(note.envelope, t, note.length) * Oscillator(note.waveform, phase));
        // Summing the phase keeps the waveform continuous while the frequency changes.
        phase += f / kSampleRate;
    }
}

void Wave::AddNoise(double start, double length, double amplitude, Envelope envelope, double lowPassHz, bool highPass) {
    const std::int64_t first = std::llround(start * kSampleRate);
    const std::int64_t count = std::llround(length * kSampleRate);
    // The weight of a one-pole low-pass. With no cut-off it is 1 and `low` equals the white noise,
    // so `highPass` needs a positive cut-off to leave any sound.
    const double a = lowPassHz > 0 ? 1 - std::exp(-2 * kPi * lowPassHz / kSampleRate) : 1.0;
    double low = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        double white = double(noiseState_ >> 8) / double(1u << 23) - 1.0;
        low += a * (white - low);
        double v = highPass ? white - low : low;
        Add(first + i, amplitude * EnvelopeAt(envelope, double(i) / kSampleRate, length) * v);
    }
}

void Wave::Normalize(double peak) {
    double top = 0;
    for (double s : samples_) top = std::max(top, std::abs(s));
    // A silent wave stays as it is; scaling it would divide by zero.
    if (top <= 0) return;
    for (double& s : samples_) s *= peak / top;
}

void Wave::FadeEdges(double inSeconds, double outSeconds) {
    const auto n = std::int64_t(samples_.size());
    // Fades are cut to the wave's length, and one of zero samples skips its loop and the division.
    // A fade-in of 4 samples scales by 0, 0.25, 0.5 and 0.75.
    const auto in = std::min<std::int64_t>(n, std::llround(inSeconds * kSampleRate));
    const auto out = std::min<std::int64_t>(n, std::llround(outSeconds * kSampleRate));
    for (std::int64_t i = 0; i < in; ++i) samples_[size_t(i)] *= double(i) / double(in);
    for (std::int64_t i = 0; i < out; ++i) samples_[size_t(n - 1 - i)] *= double(i) / double(out);
}

bool Wave::WriteWav(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto dataBytes = std::uint32_t(samples_.size() * 2);
    out.write("RIFF", 4);
    // RIFF's size leaves out its own first 8 bytes: 36 of the 44 header bytes, plus the data.
    Put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);
    Put16(out, 1);                // PCM
    Put16(out, 1);                // mono
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 2);  // bytes per second
    Put16(out, 2);                // bytes per frame
    Put16(out, 16);               // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (double s : samples_) {
        // Clamped before the conversion, since a value beyond the 16-bit range would wrap and be
        // heard as a click.
        auto v = std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
        Put16(out, std::uint16_t(v));
    }
    return bool(out);
}

}  // namespace audiosynth
