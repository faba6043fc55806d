#pragma once
// A particle emitter: particles are born by a steady rate and by bursts, fly in a straight line
// under gravity, change colour from startColor to endColor over their life and die after
// startLifetime seconds. They are drawn as camera-facing squares (ParticleDraw); a system on a
// UI object (RectTransform) draws round UI quads above the UI instead, in canvas pixels.
//
//   {"type": "ParticleSystem", "duration": 1, "loop": false, "rateOverTime": 0,
//    "bursts": [{"time": 0, "count": 12}], "startLifetime": 0.6, "startSpeed": 3,
//    "startSize": 0.2, "startColor": "#F0567A", "endColor": "#F0567A00", "gravity": 1,
//    "shape": "sphere", "radius": 0.1}
//
// Time: one cycle lasts `duration` seconds; bursts fire at their time within every cycle. A
// looping system repeats cycles until stopped; a non-looping one stops emitting after one
// cycle and stops playing when its last particle dies. Particles move analytically, so the
// result does not depend on how time is cut into frames; randomness comes from engine::Random.
//
// Emission directions are about the object's local up axis (+y): "cone" (within `angle`
// degrees, born on a disc of `radius`), "hemisphere" and "sphere" (born inside `radius`).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class ParticleShape { Cone, Hemisphere, Sphere };
enum class ParticleSpace { Local, World };  // Local: particles follow the object after birth

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    static void Describe(TypeBuilder<ParticleBurst>& t);
};

struct Particle {
    glm::vec3 origin{0.0f};    // birth point (object space for Local, world for World)
    glm::vec3 velocity{0.0f};  // units per second, in the same space
    float age = 0;             // seconds since birth
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Behaviour {
public:
    float duration = 5;            // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;       // plays each time the system is enabled
    float startLifetime = 5;       // seconds
    float startSpeed = 5;          // units per second
    float startSize = 1;           // units (pixels on a UI object)
    Color startColor = Color::White();
    Color endColor = Color::White();  // the colour at the end of life
    float gravity = 0;             // multiples of 9.81 units/s^2, downwards (world -y)
    float rateOverTime = 10;       // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;       // births beyond this many live particles are dropped
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;              // cone half-angle, degrees
    float radius = 1;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool unscaledTime = false;     // simulate in real time instead of game time

    // Starts emitting: a paused system resumes, an emitting one goes on, any other (stopped,
    // or a non-looping one past its cycle) starts a new first cycle; alive particles stay.
    void Play(bool withChildren = true);
    // Freezes particles and emission until Play.
    void Pause(bool withChildren = true);
    // Stops emitting; alive particles live out their lifetime unless `clear`.
    void Stop(bool clear = false, bool withChildren = true);
    // Removes every particle; emission goes on as it was.
    void Clear(bool withChildren = true);
    // Fast-forwards by `seconds` and leaves the system paused. With `restart` it first goes
    // back to the start of the first cycle with no particles.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Back to the start of the first cycle with no particles; a playing system keeps playing.
    void Rewind(bool withChildren = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    // Emitting or with particles left.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    glm::vec3 WorldPosition(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Advances by `seconds`; the particle service calls it in the Animate phase.
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void Emit(int count, float age);
    void Reset();

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float rateCarry_ = 0;    // fraction of a particle owed to the rate
    bool cycleBegins_ = true;  // the next step starts a cycle: bursts at its start time fire
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
};

template <>
struct FieldCodec<ParticleShape> : SimpleCodec<ParticleShape> {
    static void Load(ParticleShape& m, const Json& v, LoadContext&);
    static void Dump(const ParticleShape& m, Json& out, DumpContext&);
};
template <>
struct FieldCodec<ParticleSpace> : SimpleCodec<ParticleSpace> {
    static void Load(ParticleSpace& m, const Json& v, LoadContext&);
    static void Dump(const ParticleSpace& m, Json& out, DumpContext&);
};

}  // namespace engine
