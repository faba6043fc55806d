/*
 * Computes the pose of a procedural clip at a given time and translates shape names to and from
 * the enum. Evaluate keeps no state: the same shape, amplitude, period and time give the same
 * pose, so callers may jump to any time in any order. Set-up data passes through the codec, which
 * relies on ParseShape and rejects names it doesn't know.
 */
#include "engine/anim/ProceduralClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct NamedShape {
    ClipShape shape;
    const char* name;
};
// Both lookups search this table, so a new shape needs an entry here; without one it can't be
// parsed and ShapeName reports it as none.
constexpr NamedShape kShapes[] = {
    {ClipShape::None, "none"}, {ClipShape::Bob, "bob"},   {ClipShape::Hop, "hop"},
    {ClipShape::Spin, "spin"}, {ClipShape::Sway, "sway"}, {ClipShape::Pop, "pop"},
};

}  // namespace

// The match is exact, including case.
std::optional<ClipShape> ProceduralClip::ParseShape(std::string_view name) {
    for (const NamedShape& s : kShapes)
        if (name == s.name) return s.shape;
    return std::nullopt;
}

const char* ProceduralClip::ShapeName(ClipShape shape) {
    for (const auto& s : kShapes)
        if (s.shape == shape) return s.name;
    return "none";
}

// The unit depends on the shape: distance for Bob and Hop, degrees for Spin and Sway, a fraction
// of the scale for Pop.
float ProceduralClip::DefaultAmplitude(ClipShape shape) {
    switch (shape) {
        case ClipShape::Bob: return 0.1f;
        case ClipShape::Hop: return 0.5f;
        case ClipShape::Spin: return 360.0f;
        case ClipShape::Sway: return 10.0f;
        case ClipShape::Pop: return 0.2f;
        case ClipShape::None: break;
    }
    return 0.0f;
}

ClipPose ProceduralClip::Evaluate(ClipShape shape, float amplitude, float period, float seconds) {
    ClipPose pose;
    // Returns the untouched default pose and avoids dividing by zero.
    if (period <= 0) return pose;
    if (amplitude == 0) amplitude = DefaultAmplitude(shape);
    // Whole periods drop out first, so long-running loops keep their precision.
    float u = seconds / period;
    // Floor rounds down, so negative times wrap correctly too: -0.25 periods becomes 0.75.
    u -= std::floor(u);
    switch (shape) {
        case ClipShape::Bob: pose.offset.y = amplitude * std::sin(2 * kPi * u); break;
        // Half a sine wave per period gives one arc that starts and lands at 0 and peaks at u =
        // 0.5.
        case ClipShape::Hop: pose.offset.y = amplitude * std::abs(std::sin(kPi * u)); break;
        case ClipShape::Spin:
            // The angle grows from 0 to amplitude and then starts over. Only multiples of 360 join
            // up smoothly; 90 would snap back each period.
            pose.rotation = glm::angleAxis(glm::radians(amplitude * u), glm::vec3(0, 1, 0));
            break;
        case ClipShape::Sway:
            pose.rotation = glm::angleAxis(glm::radians(amplitude * std::sin(2 * kPi * u)), glm::vec3(0, 0, 1));
            break;
        // The lower limit keeps the scale above zero for strongly negative amplitudes: -2 would
        // reach -1 at mid-period and is held at 0.001.
        case ClipShape::Pop: pose.scale = std::max(1.0f + amplitude * std::sin(kPi * u), 1e-3f); break;
        case ClipShape::None: break;
    }
    return pose;
}

void FieldCodec<ClipShape>::Load(ClipShape& m, const Json& v, LoadContext&) {
    std::optional<ClipShape> shape;
    if (v.is_string()) shape = ProceduralClip::ParseShape(v.get<std::string>());
    if (!shape) throw SetupError("expected a clip shape (bob, hop, spin, sway, pop, none), got " + v.dump());
    m = *shape;
}

}  // namespace engine
