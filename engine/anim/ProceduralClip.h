#pragma once
// The motions an animator state can play: small procedural curves over the object's own pose.
//
//   shape  motion                                   amplitude (0 picks the default)
//   bob    up and down, sin(2 pi u)                 world units, 0.1
//   hop    a jump arc, |sin(pi u)|                  world units of height, 0.5
//   spin   a turn about the local up axis           degrees per period, 360
//   sway   a rock about the local forward axis      degrees, 10
//   pop    a scale pulse, 1 + A sin(pi u)           fraction of the scale, 0.2
//   none   the pose as it is
//
// u is the time in periods (t / period). Every curve is 0 (or identity) at u = 0 and at every
// whole period, so loops join without a jump.
#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine {

enum class ClipShape { None, Bob, Hop, Spin, Sway, Pop };

// What a clip adds to the object's local pose at one moment.
struct ClipPose {
    glm::vec3 offset{0.0f};                      // added to localPosition
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // applied after localRotation
    float scale = 1.0f;                          // multiplies localScale
};

struct ProceduralClip {
    static std::optional<ClipShape> ParseShape(std::string_view name);
    static const char* ShapeName(ClipShape shape);
    static float DefaultAmplitude(ClipShape shape);
    // The pose `seconds` into a clip whose curve repeats every `period` seconds (> 0).
    static ClipPose Evaluate(ClipShape shape, float amplitude, float period, float seconds);
};

// Set-up data writes a shape as its name: "bob", "hop", "spin", "sway", "pop", "none".
template <>
struct FieldCodec<ClipShape> : SimpleCodec<ClipShape> {
    static void Load(ClipShape& m, const Json& v, LoadContext&);
    static void Dump(const ClipShape& m, Json& out, DumpContext&) { codec::SetString(out, ProceduralClip::ShapeName(m)); }
};

}  // namespace engine
