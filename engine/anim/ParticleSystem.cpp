/*
 * Simulates one emitter and the particles it owns. Advance ages and removes particles, then walks
 * the step through one or more cycles and calls Emit for each burst or rate birth, passing the age
 * the particle has reached by the end of the step. Birth data stays fixed afterwards:
 * WorldPosition and ColorOf compute the current look from it and the age. The control methods
 * steer this through playing_, emitting_ and paused_, where playing_ can outlast emitting_ until
 * the last particle dies.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/ParticleService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
// Keeps a cycle longer than zero, so each pass of the loop in Advance uses up some of the step
// even when duration is 0 or negative.
constexpr float kMinDuration = 1e-3f;
// A looping system advanced by a long step runs at most this many cycles of it; the particles
// of earlier cycles would all be dead unless lifetimes are far longer than cycles.
constexpr int kMaxCyclesPerStep = 1000;

glm::vec3 RandomUnitVector() {
    // Equal bands of height on a sphere have equal area, so a uniform height and a uniform angle
    // spread directions evenly. A height of 0.6 gives a ring of radius 0.8. The max guards the
    // square root against a rounding error below zero.
    float z = Random::Range(-1.0f, 1.0f);
    float phi = Random::Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
}

// Control ------------------------------------------------------------------------------------

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    // This system goes in first and is skipped in the search result, so no caller handles it
    // twice; Simulate would otherwise advance it by double the time.
    std::vector<ParticleSystem*> out{this};
    if (withChildren)
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>())
            if (p != this) out.push_back(p);
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren)) {
        // Read before paused_ is cleared. A system paused after its emission ended, with particles
        // still flying, counts as resumed and doesn't start a new cycle.
        bool resumed = s->paused_ && s->playing_;
        s->paused_ = false;
        // A paused system resumes and an emitting one goes on; any other starts a new cycle.
        if (resumed || s->emitting_) continue;
        s->playing_ = true;
        s->emitting_ = true;
        s->cycleTime_ = 0;
        s->rateCarry_ = 0;
        s->cycleBegins_ = true;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    // An idle system without particles has nothing to freeze and isn't marked, so isPaused stays
    // false for it.
    for (ParticleSystem* s : Targets(withChildren))
        if (s->playing_ || !s->particles_.empty()) s->paused_ = true;
}

void ParticleSystem::Stop(bool clear, bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren)) {
        s->playing_ = false;
        s->emitting_ = false;
        // Lifts a pause too, because Advance does nothing while paused and the remaining particles
        // would never age out.
        s->paused_ = false;
        if (clear) s->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren)) s->particles_.clear();
}

// Leaves playing_, emitting_ and paused_ alone; the callers decide those.
void ParticleSystem::Reset() {
    particles_.clear();
    cycleTime_ = 0;
    rateCarry_ = 0;
    cycleBegins_ = true;
}

void ParticleSystem::Rewind(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren)) {
        s->Reset();
        // A non-looping system may have finished emitting while its particles live on, so emission
        // is switched on again. A stopped system is rewound but stays stopped.
        if (s->playing_) s->emitting_ = true;
    }
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* s : Targets(withChildren)) {
        if (restart) {
            s->Reset();
            s->playing_ = true;
            s->emitting_ = true;
        }
        // Advance returns at once while paused, so the pause is lifted for this one step. This
        // also lets repeated calls without restart continue from where the last one ended.
        s->paused_ = false;
        s->Advance(seconds);
        s->paused_ = true;
    }
}

void ParticleSystem::OnEnable() {
    Engine::Current().Get<ParticleService>().Add(*this);
    // Only this system is started, since each child runs its own OnEnable.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Find may yield null, in which case there is no list left to leave.
    if (auto* service = Engine::Current().Find<ParticleService>()) service->Remove(*this);
    Stop(true, false);
}

// Simulation ---------------------------------------------------------------------------------

void ParticleSystem::Emit(int count, float age) {
    // The transform is read once per call, so world-space births dated earlier in the step still
    // start from the object's present position.
    Transform* t = transform();
    const glm::quat rotation = t->rotation();
    const glm::vec3 position = t->position();
    for (int i = 0; i < count; ++i) {
        // The rest of the batch is dropped, not postponed. Advance removes dead particles before
        // it emits, so their places are free by now.
        if (int(particles_.size()) >= maxParticles) return;
        glm::vec3 dir, at;
        if (shape == ParticleShape::Cone) {
            float u = Random::value();
            float phi = Random::Range(0.0f, 2 * kPi);
            // The square root spreads births evenly over the disc's area: u = 0.25 lands at half
            // the radius. With angle 25 that particle tilts by 12.5 degrees. At radius 0 there is
            // no distance to go by, so the tilt is drawn separately.
            float r = radius * std::sqrt(u);
            // Direction tilts outwards with the distance from the centre, up to `angle`.
            float tilt = glm::radians(angle) * (radius > 0 ? std::sqrt(u) : Random::value());
            at = {r * std::cos(phi), 0, r * std::sin(phi)};
            dir = {std::sin(tilt) * std::cos(phi), std::cos(tilt), std::sin(tilt) * std::sin(phi)};
        } else {
            dir = RandomUnitVector();
            // Folds the lower half of the sphere onto the upper one, which keeps the spread even.
            if (shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
            // The cube root spreads births evenly through the ball's volume: a draw of 0.125 lands
            // at half the radius. The position lies along dir, so particles fly straight away from
            // the centre.
            at = dir * (radius * std::cbrt(Random::value()));
        }
        // In a long step a particle can be born and die before the step ends. It is skipped only
        // after its random numbers are drawn, so its age doesn't change how many are used.
        if (age >= startLifetime) continue;
        Particle p;
        p.age = age;
        p.lifetime = startLifetime;
        p.size = startSize;
        // World particles take the object's rotation and position now and ignore later movement.
        // Local ones keep object-space values, which WorldPosition transforms at each call.
        if (simulationSpace == ParticleSpace::World) {
            p.origin = position + rotation * at;
            p.velocity = rotation * dir * startSpeed;
        } else {
            p.origin = at;
            p.velocity = dir * startSpeed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (paused_ || !(seconds > 0)) return;
    // Existing particles age before any births, because new ones receive their final age from Emit
    // and must not be aged again.
    for (Particle& p : particles_) p.age += seconds;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Bursts fire when the cycle's time passes them: at in (start, end], and at == start for
    // the first step of a cycle, so a burst at 0 fires as the cycle begins.
    const float cycle = std::max(duration, kMinDuration);
    // The cycle may have become shorter than the time already reached if duration was changed
    // while playing.
    float start = std::min(cycleTime_, cycle);
    float left = seconds;
    for (int n = 0; emitting_ && n < kMaxCyclesPerStep; ++n) {
        const float end = start + left;  // in this cycle's time; may pass its end
        const float segmentEnd = std::min(end, cycle);
        for (const ParticleBurst& b : bursts) {
            // A burst set past the end of the cycle fires at its end, and one with a negative time
            // fires at its start.
            float at = std::clamp(b.time, 0.0f, cycle);
            // With a looping cycle of 1 s, a step of 0.3 from 0.9 ends at 1.2. A burst at 0 is
            // passed over in the first round, then fires in the next cycle with age 0.2.
            if ((at > start || (at == start && cycleBegins_)) && at <= segmentEnd) Emit(b.count, end - at);
        }
        // From here on a burst exactly at the start was already fired by the step that ended
        // there, so it must not match again.
        cycleBegins_ = false;
        if (rateOverTime > 0) {
            // Births fall where the running count crosses a whole number; each one's age is
            // the time from that moment to the end of the step.
            float before = rateCarry_;
            // With rate 10, a carry of 0.5 and a step of 0.1 from 0, the count runs from 0.5 to
            // 1.5. One particle is born at 0.05 with age 0.05, and 0.5 is carried on.
            float after = before + rateOverTime * (segmentEnd - start);
            int born = int(std::floor(after)) - int(std::floor(before));
            for (int k = 1; k <= born; ++k) {
                float at = start + (std::floor(before) + float(k) - before) / rateOverTime;
                Emit(1, end - at);
            }
            rateCarry_ = after - std::floor(after);
        }
        // Landing exactly on the end counts as finishing the cycle.
        if (end < cycle) {
            cycleTime_ = end;
            break;
        }
        if (!loop) {
            emitting_ = false;
            cycleTime_ = cycle;
            break;
        }
        // The next cycle begins; run on with what is left of the step (maybe nothing, which
        // still fires its bursts at 0).
        left = end - cycle;
        start = 0;
        cycleTime_ = 0;
        cycleBegins_ = true;
    }
    // Emission must be over as well as the particles gone, because a system waiting for its first
    // burst also has none.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    glm::vec3 at = p.origin + p.velocity * p.age;
    // Only position and rotation are applied, not the object's scale. Gravity comes after this, so
    // it pulls along world y however the object is turned: gravity 1 at age 2 drops a particle by
    // 19.62 units.
    if (simulationSpace == ParticleSpace::Local) at = transform()->position() + transform()->rotation() * at;
    at.y -= 0.5f * kGravity * gravity * p.age * p.age;
    return at;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    // A lifetime of zero or less counts as fully aged, which avoids the division and gives
    // endColor.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return Lerp(startColor, endColor, t);
}

// Set-up data --------------------------------------------------------------------------------

void FieldCodec<ParticleShape>::Load(ParticleShape& m, const Json& v, LoadContext&) {
    // A value that isn't a string ends in the same SetupError as an unknown name, and m keeps its
    // old value.
    std::string s = v.is_string() ? v.get<std::string>() : std::string();
    if (s == "cone") m = ParticleShape::Cone;
    else if (s == "hemisphere") m = ParticleShape::Hemisphere;
    else if (s == "sphere") m = ParticleShape::Sphere;
    else throw SetupError("expected a shape (cone, hemisphere, sphere), got " + v.dump());
}

void FieldCodec<ParticleShape>::Dump(const ParticleShape& m, Json& out, DumpContext&) {
    switch (m) {
        case ParticleShape::Hemisphere: out = "hemisphere"; return;
        case ParticleShape::Sphere: out = "sphere"; return;
        case ParticleShape::Cone: break;
    }
    // Placed after the switch so that out is set even for a value outside the enum.
    out = "cone";
}

void FieldCodec<ParticleSpace>::Load(ParticleSpace& m, const Json& v, LoadContext&) {
    std::string s = v.is_string() ? v.get<std::string>() : std::string();
    if (s == "local") m = ParticleSpace::Local;
    else if (s == "world") m = ParticleSpace::World;
    else throw SetupError("expected a simulation space (local, world), got " + v.dump());
}

void FieldCodec<ParticleSpace>::Dump(const ParticleSpace& m, Json& out, DumpContext&) {
    out = m == ParticleSpace::World ? "world" : "local";
}

// The strings are the keys used in set-up data, so renaming one breaks data that uses it. Run-time
// state such as cycleTime_ is not registered.
IDLEPARK_REGISTER_COMPONENT(ParticleSystem, Behaviour) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("angle", &ParticleSystem::angle);
    t.Field("radius", &ParticleSystem::radius);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("unscaledTime", &ParticleSystem::unscaledTime);
}

}  // namespace engine
