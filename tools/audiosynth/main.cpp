// Makes the game's sounds: 16-bit mono 44.1 kHz WAV files, short and soft.
//   audiosynth <output folder>
// The same bytes come out on every run (fixed noise seed, no clock, no randomness).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Wave.h"

using namespace audiosynth;

namespace {

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A short, soft click.
Wave Click() {
    Wave w(0.06, false);
    w.AddNote({.start = 0, .length = 0.05, .frequency = 1500, .endFrequency = 900, .amplitude = 0.6,
               .envelope = {.attack = 0.0005, .decay = 0.010, .release = 0.005}});
    w.AddNoise(0, 0.006, 0.15, {.attack = 0.0002, .decay = 0.0015, .release = 0.002}, 4000, false);
    w.Normalize(0.45);
    w.FadeEdges(0, 0.003);
    return w;
}

// A rising four-note bell chime.
Wave Summon() {
    Wave w(1.0, false);
    const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) {
        double start = 0.07 * i;
        w.AddNote({.start = start, .length = 0.75, .frequency = Midi(notes[i]), .amplitude = 0.3,
                   .envelope = {.attack = 0.002, .decay = 0.30, .release = 0.2}});
        // The bell's inharmonic overtone, quick to fade.
        w.AddNote({.start = start, .length = 0.3, .frequency = Midi(notes[i]) * 2.756, .amplitude = 0.05,
                   .envelope = {.attack = 0.001, .decay = 0.08, .release = 0.1}});
    }
    w.Normalize(0.4);
    w.FadeEdges(0, 0.02);
    return w;
}

// A low, round thump.
Wave Bomb() {
    Wave w(0.6, false);
    w.AddNote({.start = 0, .length = 0.5, .frequency = 120, .endFrequency = 40, .amplitude = 0.9,
               .envelope = {.attack = 0.002, .decay = 0.15, .release = 0.1}});
    w.AddNote({.start = 0, .length = 0.3, .frequency = 240, .endFrequency = 80, .amplitude = 0.2, .waveform = Waveform::Triangle,
               .envelope = {.attack = 0.001, .decay = 0.05, .release = 0.05}});
    w.AddNoise(0, 0.25, 0.6, {.attack = 0.001, .decay = 0.06, .release = 0.05}, 600, false);
    w.Normalize(0.6);
    w.FadeEdges(0, 0.02);
    return w;
}

// The tick of the wheel's pin.
Wave WheelPin() {
    Wave w(0.05, false);
    w.AddNote({.start = 0, .length = 0.04, .frequency = 2400, .endFrequency = 1800, .amplitude = 0.5, .waveform = Waveform::Triangle,
               .envelope = {.attack = 0.0003, .decay = 0.006, .release = 0.005}});
    w.AddNoise(0, 0.01, 0.1, {.attack = 0.0002, .decay = 0.002, .release = 0.002}, 3000, true);
    w.Normalize(0.3);
    w.FadeEdges(0, 0.003);
    return w;
}

// A little fanfare: an arpeggio up to a held chord.
Wave WheelReward() {
    Wave w(1.4, false);
    const int run[] = {72, 76, 79};  // C5 E5 G5
    for (int i = 0; i < 3; ++i) {
        w.AddNote({.start = 0.11 * i, .length = 0.22, .frequency = Midi(run[i]), .amplitude = 0.25, .waveform = Waveform::SoftSquare,
                   .envelope = {.attack = 0.005, .decay = 0.3, .release = 0.05}});
        w.AddNote({.start = 0.11 * i, .length = 0.22, .frequency = Midi(run[i] - 12), .amplitude = 0.12,
                   .envelope = {.attack = 0.005, .decay = 0.3, .release = 0.05}});
    }
    const double hold = 0.33;
    for (int note : {84, 79, 76}) {  // C6 over G5 and E5
        w.AddNote({.start = hold, .length = 1.0, .frequency = Midi(note), .amplitude = note == 84 ? 0.3 : 0.12,
                   .waveform = Waveform::SoftSquare, .envelope = {.attack = 0.01, .decay = 0.5, .release = 0.3}});
    }
    w.AddNote({.start = hold, .length = 1.0, .frequency = Midi(72), .amplitude = 0.15, .envelope = {.attack = 0.01, .decay = 0.6, .release = 0.3}});
    for (int note : {96, 103}) {  // sparkle: C7, G7
        w.AddNote({.start = hold + 0.02, .length = 0.6, .frequency = Midi(note), .amplitude = 0.05,
                   .envelope = {.attack = 0.002, .decay = 0.15, .release = 0.2}});
    }
    w.Normalize(0.4);
    w.FadeEdges(0, 0.03);
    return w;
}

// A soft, low two-note "no": a refused press (the toast's sound). Quieter than a click.
Wave Toast() {
    Wave w(0.32, false);
    const int notes[] = {67, 62};  // G4 down to D4
    for (int i = 0; i < 2; ++i) {
        w.AddNote({.start = 0.11 * i, .length = 0.2, .frequency = Midi(notes[i]), .amplitude = 0.35, .waveform = Waveform::Triangle,
                   .envelope = {.attack = 0.006, .decay = 0.07, .release = 0.06}});
        w.AddNote({.start = 0.11 * i, .length = 0.12, .frequency = Midi(notes[i] + 12), .amplitude = 0.06,
                   .envelope = {.attack = 0.004, .decay = 0.04, .release = 0.05}});
    }
    w.Normalize(0.3);
    w.FadeEdges(0, 0.02);
    return w;
}

// A habitat's fanfare: a triplet pickup, two held chords (IV then I) and a sparkle on top.
Wave Fanfare() {
    Wave w(2.0, false);
    const double step = 0.12;
    const int pickup[] = {67, 72, 76};  // G4 C5 E5
    for (int i = 0; i < 3; ++i) {
        w.AddNote({.start = step * i, .length = 0.16, .frequency = Midi(pickup[i]), .amplitude = 0.24, .waveform = Waveform::SoftSquare,
                   .envelope = {.attack = 0.004, .decay = 0.2, .release = 0.04}});
    }
    struct Chord {
        double start, length;
        int tones[3];
        int bass;
    };
    const Chord chords[] = {{3 * step, 0.36, {77, 81, 84}, 53}, {3 * step + 0.4, 1.2, {79, 84, 88}, 48}};  // F, then C
    for (const Chord& c : chords) {
        for (int tone : c.tones)
            w.AddNote({.start = c.start, .length = c.length, .frequency = Midi(tone), .amplitude = tone == c.tones[2] ? 0.22 : 0.12,
                       .waveform = Waveform::SoftSquare, .envelope = {.attack = 0.008, .decay = 0.6, .release = 0.25}});
        w.AddNote({.start = c.start, .length = c.length, .frequency = Midi(c.bass), .amplitude = 0.2,
                   .envelope = {.attack = 0.008, .decay = 0.5, .release = 0.25}});
    }
    for (int i = 0; i < 4; ++i) {  // sparkle: C7 E7 G7 C8, falling quiet
        const int notes[] = {96, 100, 103, 108};
        w.AddNote({.start = 3 * step + 0.42 + 0.06 * i, .length = 0.5, .frequency = Midi(notes[i]), .amplitude = 0.05 - 0.008 * i,
                   .envelope = {.attack = 0.002, .decay = 0.12, .release = 0.2}});
    }
    w.Normalize(0.42);
    w.FadeEdges(0, 0.04);
    return w;
}

// Four bars at 128 BPM over C - Am - F - G: pad, bass, a plucked arpeggio and light drums.
// Notes that ring past the end wrap round to the start, so the loop is seamless.
Wave Music() {
    const double beat = 60.0 / 128.0;
    const double bar = 4 * beat;
    Wave w(4 * bar, true);
    struct Chord {
        int root;        // bass note
        int tones[3];    // pad voicing
    };
    const Chord chords[4] = {
        {48, {60, 64, 67}},  // C
        {45, {57, 60, 64}},  // Am
        {41, {53, 57, 60}},  // F
        {43, {55, 59, 62}},  // G
    };
    const int arp[8] = {0, 2, 1, 2, 0, 2, 1, 3};  // 3: the lowest tone an octave up
    for (int b = 0; b < 4; ++b) {
        const Chord& c = chords[b];
        const double t0 = b * bar;
        for (int tone : c.tones)
            w.AddNote({.start = t0, .length = bar + 0.3, .frequency = Midi(tone), .amplitude = 0.06, .waveform = Waveform::Triangle,
                       .envelope = {.attack = 0.15, .decay = 0, .release = 0.4}});
        for (int k : {0, 2})
            w.AddNote({.start = t0 + k * beat, .length = 0.4, .frequency = Midi(c.root), .amplitude = 0.22,
                       .envelope = {.attack = 0.005, .decay = 0.25, .release = 0.1}});
        for (int e = 0; e < 8; ++e) {
            int tone = arp[e] == 3 ? c.tones[0] + 12 : c.tones[arp[e]];
            w.AddNote({.start = t0 + e * beat / 2, .length = 0.3, .frequency = Midi(tone + 12), .amplitude = 0.09,
                       .waveform = Waveform::Triangle, .envelope = {.attack = 0.003, .decay = 0.09, .release = 0.08}});
        }
        for (int k = 0; k < 4; ++k) {
            const double t = t0 + k * beat;
            if (k % 2 == 0)  // soft kick on 1 and 3
                w.AddNote({.start = t, .length = 0.18, .frequency = 120, .endFrequency = 50, .amplitude = 0.3,
                           .envelope = {.attack = 0.002, .decay = 0.06, .release = 0.05}});
            else  // brush on 2 and 4
                w.AddNoise(t, 0.12, 0.06, {.attack = 0.002, .decay = 0.04, .release = 0.05}, 2500, false);
            w.AddNoise(t + beat / 2, 0.05, 0.05, {.attack = 0.001, .decay = 0.012, .release = 0.02}, 6000, true);
        }
    }
    w.Normalize(0.5);
    return w;
}

struct Sound {
    const char* name;
    std::function<Wave()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audiosynth <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "audiosynth: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    // The names the game looks its clips up by.
    const std::vector<Sound> sounds = {
        {"Click", Click},
        {"Summon", Summon},
        {"Bomb", Bomb},
        {"sfx_lobby_wheel_pin", WheelPin},
        {"sfx_lobby_wheel_reward", WheelReward},
        {"Toast", Toast},
        {"Fanfare", Fanfare},
        {"bgm_main", Music},
    };
    for (const Sound& s : sounds) {
        const std::filesystem::path file = out / (std::string(s.name) + ".wav");
        if (!s.make().WriteWav(file)) {
            std::fprintf(stderr, "audiosynth: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
