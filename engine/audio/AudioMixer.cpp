/*
 * Reads mixer documents from JSON and works out how loud each group is at the moment. Load caches
 * what Parse builds, and Parse runs the AudioMixerReader steps in order, because each one looks up
 * what earlier ones stored. The playing state is kept apart from the asset: the methods that read
 * or change it go through CurrentState, which picks the running engine's state or a private one.
 * Advance moves the snapshot-driven volumes, EffectiveVolume lays parameter values over them, and
 * GroupGain multiplies the result up the parent chain.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// byPath owns the mixers and order borrows them, so both must be filled and cleared together.
struct Cache {
    std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> byPath;
    std::vector<AudioMixer*> order;  // load order, for group lookups by name
};

Cache& C() {
    static Cache cache;
    return cache;
}

[[maybe_unused]] const bool g_registered = [] {
    AssetTypes::Register(typeid(AudioMixer), [](std::string_view path) -> Object* { return AudioMixer::Load(path); });
    return true;
}();

// Group, snapshot and parameter volumes all pass through here when stored, so they stay within -80
// to 20 dB.
float ClampDb(float dB) { return std::clamp(dB, AudioMixer::kSilentDb, AudioMixer::kMaxDb); }

// Thrown by the reading steps and caught in Parse, which turns it into the error text.
struct ParseError {
    std::string text;
};

float NumberAt(const nlohmann::json& v, const std::string& what) {
    if (!v.is_number()) throw ParseError{what + " must be a number"};
    return v.get<float>();
}

std::string StringAt(const nlohmann::json& v, const std::string& what) {
    if (!v.is_string()) throw ParseError{what + " must be a string"};
    return v.get<std::string>();
}

}  // namespace

AudioMixer::AudioMixer(std::string name, std::vector<AudioMixerGroup> groups, UpdateMode mode)
    : name_(std::move(name)), groups_(std::move(groups)), mode_(mode) {}

// Every 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1 and 20 gives 10. The floor needs its
// own case, since the formula would give 0.0001 at -80 dB rather than true silence.
float AudioMixer::DecibelsToGain(float dB) {
    if (dB <= kSilentDb) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

// Loading ------------------------------------------------------------------------------------

// The steps of reading a mixer document; each throws a ParseError naming what is wrong.
struct AudioMixerReader {
    using Json = nlohmann::json;

    // Refusing unknown keys makes a misspelled optional key an error instead of a silent default.
    // Only top-level keys are checked, not those inside a group or snapshot.
    static void CheckKeys(const Json& doc) {
        if (!doc.is_object()) throw ParseError{"the document must be an object"};
        static const char* const kKeys[] = {"updateMode", "groups", "snapshots", "startSnapshot", "exposed"};
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
                throw ParseError{"unknown key " + it.key()};
    }

    static AudioMixer::UpdateMode ReadUpdateMode(const Json& doc) {
        if (!doc.contains("updateMode")) return AudioMixer::UpdateMode::Normal;
        std::string m = StringAt(doc["updateMode"], "updateMode");
        if (m == "UnscaledTime") return AudioMixer::UpdateMode::UnscaledTime;
        if (m != "Normal") throw ParseError{"updateMode must be \"Normal\" or \"UnscaledTime\""};
        return AudioMixer::UpdateMode::Normal;
    }

    // The groups, parents listed before their children; a lone "Master" when there are none.
    static std::vector<AudioMixerGroup> ReadGroups(const Json& doc) {
        std::vector<AudioMixerGroup> groups;
        // Sees only the groups read so far, which is what enforces the order of parents and
        // children.
        auto findGroup = [&](const std::string& g) {
            for (size_t i = 0; i < groups.size(); ++i)
                if (groups[i].name == g) return int(i);
            return -1;
        };
        if (doc.contains("groups")) {
            if (!doc["groups"].is_array()) throw ParseError{"groups must be an array"};
            for (const auto& g : doc["groups"]) {
                if (!g.is_object() || !g.contains("name")) throw ParseError{"each group needs a name"};
                AudioMixerGroup group;
                group.name = StringAt(g["name"], "a group name");
                if (findGroup(group.name) >= 0) throw ParseError{"group " + group.name + " is listed twice"};
                if (g.contains("volume")) group.volume = ClampDb(NumberAt(g["volume"], "volume of group " + group.name));
                if (g.contains("parent")) {
                    std::string parent = StringAt(g["parent"], "parent of group " + group.name);
                    // A parent found here has a lower index than the group being read, which is
                    // not in the list yet. A group therefore can't be its own ancestor, and the
                    // walk in GroupGain must end.
                    group.parent = findGroup(parent);
                    if (group.parent < 0) throw ParseError{"group " + group.name + ": parent " + parent + " must be listed before it"};
                }
                groups.push_back(std::move(group));
            }
        }
        if (groups.empty()) groups.push_back({.name = "Master"});
        return groups;
    }

    // One volume per group, in group order. Snapshots start from this list, so their volumes can
    // be indexed by group and match the state's volumes in length.
    static std::vector<float> GroupVolumes(const AudioMixer& mixer) {
        std::vector<float> volumes;
        for (const auto& g : mixer.groups_) volumes.push_back(g.volume);
        return volumes;
    }

    // The snapshots (each starts from the groups' volumes); one "Snapshot" when there are none.
    static void ReadSnapshots(const Json& doc, AudioMixer& mixer) {
        if (doc.contains("snapshots")) {
            if (!doc["snapshots"].is_array()) throw ParseError{"snapshots must be an array"};
            for (const auto& s : doc["snapshots"]) {
                if (!s.is_object() || !s.contains("name")) throw ParseError{"each snapshot needs a name"};
                std::string snapName = StringAt(s["name"], "a snapshot name");
                if (mixer.FindSnapshot(snapName)) throw ParseError{"snapshot " + snapName + " is listed twice"};
                std::vector<float> volumes = GroupVolumes(mixer);
                if (s.contains("volumes")) {
                    if (!s["volumes"].is_object()) throw ParseError{"volumes of snapshot " + snapName + " must be an object"};
                    for (auto it = s["volumes"].begin(); it != s["volumes"].end(); ++it) {
                        // Names are resolved against the finished group list, so the groups must
                        // already be in the mixer.
                        int index = mixer.FindGroup(it.key());
                        if (index < 0) throw ParseError{"snapshot " + snapName + " names unknown group " + it.key()};
                        volumes[size_t(index)] = ClampDb(NumberAt(it.value(), "volume of " + it.key() + " in " + snapName));
                    }
                }
                mixer.snapshots_.push_back(std::make_unique<AudioMixerSnapshot>(mixer, snapName, std::move(volumes)));
            }
        }
        if (mixer.snapshots_.empty())
            mixer.snapshots_.push_back(std::make_unique<AudioMixerSnapshot>(mixer, "Snapshot", GroupVolumes(mixer)));
    }

    static void ReadStartSnapshot(const Json& doc, AudioMixer& mixer) {
        // front() is valid because ReadSnapshots leaves at least one snapshot. After this step
        // start_ is not null, which MakeState relies on.
        mixer.start_ = mixer.snapshots_.front().get();
        if (!doc.contains("startSnapshot")) return;
        std::string start = StringAt(doc["startSnapshot"], "startSnapshot");
        mixer.start_ = mixer.FindSnapshot(start);
        if (!mixer.start_) throw ParseError{"startSnapshot " + start + " is not a snapshot"};
    }

    // Several parameters may name the same group; SetFloat and EffectiveVolume account for that.
    static void ReadExposed(const Json& doc, AudioMixer& mixer) {
        if (!doc.contains("exposed")) return;
        if (!doc["exposed"].is_object()) throw ParseError{"exposed must be an object"};
        for (auto it = doc["exposed"].begin(); it != doc["exposed"].end(); ++it) {
            std::string group = StringAt(it.value(), "exposed " + it.key());
            int index = mixer.FindGroup(group);
            if (index < 0) throw ParseError{"exposed " + it.key() + " names unknown group " + group};
            mixer.exposed_.emplace_back(it.key(), index);
        }
    }
};

// Any failure returns null and destroys the half-built mixer, so callers never see a partial one.
// `error` is written only on failure and may be null.
std::unique_ptr<AudioMixer> AudioMixer::Parse(std::string_view text, std::string name, std::string* error) {
    using Reader = AudioMixerReader;
    try {
        nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
        Reader::CheckKeys(doc);
        UpdateMode mode = Reader::ReadUpdateMode(doc);
        // The mixer is on the heap before its snapshots are read because each snapshot keeps a
        // pointer back to it.
        auto mixer = std::make_unique<AudioMixer>(std::move(name), Reader::ReadGroups(doc), mode);
        Reader::ReadSnapshots(doc, *mixer);
        Reader::ReadStartSnapshot(doc, *mixer);
        Reader::ReadExposed(doc, *mixer);
        return mixer;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = std::string("not valid JSON: ") + e.what();
    } catch (const ParseError& e) {
        if (error) *error = e.text;
    }
    return nullptr;
}

AudioMixer* AudioMixer::Load(std::string_view path) {
    Cache& c = C();
    if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second.get();
    // The located path is kept for the parse error message below; the text itself is loaded by
    // asset path.
    auto file = Resources::Locate(std::string(path) + ".json");
    auto text = file ? Resources::LoadText(std::string(path) + ".json") : std::nullopt;
    if (!text) {
        Debug::LogError("AudioMixer: no mixer file for '" + std::string(path) + "'");
        return nullptr;
    }
    std::string error;
    // The name is what follows the last slash: "audio/SFXMixer" has it at 5, so the name starts at
    // 6 and is "SFXMixer". Without a slash the whole path is the name.
    std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    auto mixer = Parse(*text, name, &error);
    if (!mixer) {
        Debug::LogError("AudioMixer: " + file->string() + ": " + error);
        return nullptr;
    }
    AudioMixer* raw = mixer.get();
    c.byPath.emplace(std::string(path), std::move(mixer));
    // Only a mixer that parsed gets this far, so a failed load leaves both containers as they
    // were.
    c.order.push_back(raw);
    return raw;
}

void AudioMixer::UnloadAll() {
    C().order.clear();
    C().byPath.clear();
}

// When two mixers have a group of the same name, load order decides. `index` may be null and is
// left alone when nothing is found.
AudioMixer* AudioMixer::FindLoadedGroup(std::string_view group, int* index) {
    for (AudioMixer* m : C().order) {
        int i = m->FindGroup(group);
        if (i >= 0) {
            if (index) *index = i;
            return m;
        }
    }
    return nullptr;
}

int AudioMixer::FindGroup(std::string_view group) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == group) return int(i);
    return -1;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view snapshot) const {
    for (const auto& s : snapshots_)
        if (s->name() == snapshot) return s.get();
    return nullptr;
}

// State --------------------------------------------------------------------------------------

AudioMixer::State AudioMixer::MakeState() const {
    // `from` stays empty here. That is fine while transitioning is false, because Advance returns
    // before reading it and TransitionTo fills it first.
    State s;
    s.volumes = start_->volumes();
    s.target = start_;
    return s;
}

// Even the const getters can create state through here. Without an engine the mixer makes its own
// on first use and keeps it from then on, separate from the state an engine holds.
AudioMixer::State& AudioMixer::CurrentState() const {
    if (AudioService* service = AudioService::Current()) return service->MixerState(*this);
    if (!detachedReady_) {
        detached_ = MakeState();
        detachedReady_ = true;
    }
    return detached_;
}

// Each step blends from the stored starting volumes rather than the last result, so rounding
// doesn't build up. Going from -80 to 0 dB over 2 seconds, 0.5 seconds in gives t = 0.25 and -60
// dB. A negative step counts as zero, and a zero duration gives t = 1 without dividing.
void AudioMixer::Advance(State& state, float seconds) const {
    if (!state.transitioning) return;
    state.elapsed += std::max(seconds, 0.0f);
    // Frame times summed in floats fall a hair short of the exact total; that close is done.
    float t = state.seconds > 0 && state.elapsed < state.seconds - 1e-5f ? state.elapsed / state.seconds : 1.0f;
    const std::vector<float>& to = state.target->volumes();
    for (size_t i = 0; i < state.volumes.size(); ++i) state.volumes[i] = state.from[i] + (to[i] - state.from[i]) * t;
    if (t >= 1.0f) {
        // Copying the target leaves its exact values instead of the blend's rounded ones.
        state.volumes = to;
        state.transitioning = false;
    }
}

// A snapshot of another mixer is refused because its volumes are indexed by that mixer's groups.
void AudioMixer::TransitionTo(const AudioMixerSnapshot* snapshot, float seconds) {
    if (!snapshot || snapshot->audioMixer() != this) {
        Debug::LogError("AudioMixer " + name_ + ": TransitionTo needs a snapshot of this mixer");
        return;
    }
    State& s = CurrentState();
    // Starting from the volumes as they are now lets a new transition interrupt a running one
    // without a jump. Parameter values are not part of this; they keep hiding the blend until
    // cleared.
    s.from = s.volumes;
    s.target = snapshot;
    s.elapsed = 0;
    s.seconds = std::max(seconds, 0.0f);
    s.transitioning = true;
    // A zero-length transition finishes here, so the new volumes can be read right after the call
    // instead of at the next Animate phase.
    if (s.seconds == 0) Advance(s, 0);
}

const AudioMixerSnapshot* AudioMixer::targetSnapshot() const { return CurrentState().target; }

bool AudioMixer::isTransitioning() const { return CurrentState().transitioning; }

// A held parameter value hides the snapshot volume but does not stop it: the blend goes on
// underneath, and ClearFloat reveals wherever it has got to. SetFloat leaves at most one hold per
// group, so the first match is the only one. `index` must be a valid group.
float AudioMixer::EffectiveVolume(const State& state, int index) const {
    for (const auto& [parameter, group] : exposed_) {
        if (group != index) continue;
        for (const auto& [name, value] : state.overrides)
            if (name == parameter) return value;
    }
    return state.volumes[size_t(index)];
}

// Reads the group's volume whichever parameter set it, so two parameters on one group return the
// same value. `value` is untouched when the parameter is unknown.
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    for (const auto& [name, group] : exposed_)
        if (name == parameter) {
            value = EffectiveVolume(CurrentState(), group);
            return true;
        }
    return false;
}

// The value is clamped before it is stored, so setting 50 reads back as 20. If A and B both name
// SFX, setting A to -10 and then B to -5 leaves only B's hold, and both read -5.
bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = std::find_if(exposed_.begin(), exposed_.end(), [&](const auto& e) { return e.first == parameter; });
    if (it == exposed_.end()) return false;
    State& s = CurrentState();
    // The latest value of the group wins: drop other parameters' holds on the same group.
    std::erase_if(s.overrides, [&](const auto& o) {
        for (const auto& [name, group] : exposed_)
            if (name == o.first) return group == it->second;
        return false;
    });
    s.overrides.emplace_back(std::string(parameter), ClampDb(value));
    return true;
}

// Removes only this parameter's own hold; one set through another parameter on the same group
// stays. Returns true for a known parameter even when nothing was held.
bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = std::find_if(exposed_.begin(), exposed_.end(), [&](const auto& e) { return e.first == parameter; });
    if (it == exposed_.end()) return false;
    std::erase_if(CurrentState().overrides, [&](const auto& o) { return o.first == parameter; });
    return true;
}

float AudioMixer::GetGroupVolume(std::string_view group) const {
    int index = FindGroup(group);
    return index < 0 ? kSilentDb : EffectiveVolume(CurrentState(), index);
}

// An index outside the groups, such as -1 for no group, gives a gain of 1 and so changes nothing.
// Gains multiply up the chain: a group at -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01,
// and one silent ancestor silences everything below it.
float AudioMixer::GroupGain(int index) const {
    if (index < 0 || index >= int(groups_.size())) return 1.0f;
    const State& s = CurrentState();
    float gain = 1.0f;
    for (int g = index; g >= 0; g = groups_[size_t(g)].parent) gain *= DecibelsToGain(EffectiveVolume(s, g));
    return gain;
}

}  // namespace engine
