#pragma once
// A mixer asset: groups with volumes in dB (each group also passes through its parent's),
// named snapshots of those volumes, and exposed parameters that name a group's volume.
// Loaded from JSON by path ("audio/SFXMixer" -> <assets>/audio/SFXMixer.json), once per path:
//
//   {"updateMode": "UnscaledTime",                  optional; "Normal" (game time) by default
//    "groups": [{"name": "Master", "volume": 0},
//               {"name": "SFX", "parent": "Master", "volume": 0}],
//    "snapshots": [{"name": "Play", "volumes": {"SFX": 0}},
//                  {"name": "Mute", "volumes": {"SFX": -80}}],
//    "startSnapshot": "Play",                        optional; the first snapshot by default
//    "exposed": {"SFXVolume": "SFX"}}                optional; parameter -> group
//
// A group a snapshot does not list keeps its own "volume" in that snapshot. -80 dB and below
// is silence. A parent must be listed before its children.
//
// The asset is shared; what it is doing now (volumes, transition, parameter values) belongs to
// the running engine and lives in its AudioService, so every engine starts from the start
// snapshot. Transitions advance in the Animate phase and blend linearly in dB.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/core/Object.h"

namespace engine {

struct AudioMixerGroup {
    std::string name;
    int parent = -1;    // index of the parent group, -1 for a top group
    float volume = 0;   // dB, when no snapshot says otherwise
};

class AudioMixer final : public Object {
public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    enum class UpdateMode { Normal, UnscaledTime };

    // What a mixer is doing now, on one engine.
    struct State {
        std::vector<float> volumes;   // dB per group, as snapshots drive them
        std::vector<float> from;      // the volumes when the running transition began
        const AudioMixerSnapshot* target = nullptr;
        float elapsed = 0;
        float seconds = 0;
        bool transitioning = false;
        std::vector<std::pair<std::string, float>> overrides;  // exposed parameter -> dB
    };

    AudioMixer(std::string name, std::vector<AudioMixerGroup> groups, UpdateMode mode);

    // The mixer at asset `path` (cached), or nullptr with an error logged.
    static AudioMixer* Load(std::string_view path);
    // A mixer from JSON text; nullptr with `error` set when the text is not a valid mixer.
    static std::unique_ptr<AudioMixer> Parse(std::string_view text, std::string name, std::string* error = nullptr);
    static void UnloadAll();
    // The group named `group` in a loaded mixer (the first mixer loaded that has one).
    static AudioMixer* FindLoadedGroup(std::string_view group, int* index);

    const std::string& name() const { return name_; }
    UpdateMode updateMode() const { return mode_; }
    const std::vector<AudioMixerGroup>& groups() const { return groups_; }
    int FindGroup(std::string_view group) const;  // -1 when missing
    AudioMixerSnapshot* FindSnapshot(std::string_view snapshot) const;
    const AudioMixerSnapshot* startSnapshot() const { return start_; }
    const std::vector<std::unique_ptr<AudioMixerSnapshot>>& snapshots() const { return snapshots_; }

    // --- On the current engine ---
    // Blends every group from its volume now to `snapshot`'s over `seconds` (at once when 0).
    void TransitionTo(const AudioMixerSnapshot* snapshot, float seconds);
    // The snapshot last transitioned to (the start snapshot before any).
    const AudioMixerSnapshot* targetSnapshot() const;
    bool isTransitioning() const;
    // Exposed parameters: the group volume they name, in dB. A set value holds against
    // snapshots until ClearFloat. False for an unknown parameter.
    bool GetFloat(std::string_view parameter, float& value) const;
    bool SetFloat(std::string_view parameter, float value);
    bool ClearFloat(std::string_view parameter);
    // A group's volume now in dB (kSilentDb for an unknown group).
    float GetGroupVolume(std::string_view group) const;
    // The linear gain of group `index` now, through its parents: 0..10^(kMaxDb/20).
    float GroupGain(int index) const;

    static float DecibelsToGain(float dB);

    // Used by AudioService.
    State MakeState() const;
    void Advance(State& state, float seconds) const;

private:
    friend struct AudioMixerReader;  // AudioMixer.cpp: reads a mixer document
    State& CurrentState() const;
    float EffectiveVolume(const State& state, int index) const;

    std::string name_;
    std::vector<AudioMixerGroup> groups_;
    UpdateMode mode_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<std::pair<std::string, int>> exposed_;  // parameter -> group index
    const AudioMixerSnapshot* start_ = nullptr;
    mutable State detached_;  // used when no engine is running
    mutable bool detachedReady_ = false;
};

}  // namespace engine
