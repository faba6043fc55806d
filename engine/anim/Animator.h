#pragma once
// Plays named states, each a procedural clip (see ProceduralClip.h) with events at clip times.
//
//   {"type": "Animator", "states": [
//      {"name": "Idle A", "clip": "bob", "period": 1.2, "amplitude": 0.05, "loop": true},
//      {"name": "Fear", "clip": "hop", "duration": 0.8,
//       "events": [{"time": 0.8, "method": "OnEndFear"}]}]}
//
// The clip moves the transform relative to where it is: each frame the previous frame's offset
// is taken off and the new one put on, so code that walks or turns the object keeps working
// (an animator on a child "model" object keeps the two apart completely).
//
// Time: a state's clip lasts `duration` seconds (0: one period); its curve repeats every
// `period` seconds (0: the clip's length). A looping state repeats the clip, a non-looping one
// holds its last pose (or enters `next`). The clip advances by frame time x animator speed x
// state speed, in the Animate phase.
//
// Events: an event fires when the clip's time passes it, once per pass: once per loop in a
// looping state, once in a non-looping one. An event at time 0 fires on the first advance after
// the state is entered. Receivers are the components of the animator's own object that
// implement AnimationEventReceiver; an event without any receiver is logged once per name.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ProceduralClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct AnimationEventSpec {
    float time = 0;      // seconds into the clip
    std::string method;  // handed to OnAnimationEvent
    static void Describe(TypeBuilder<AnimationEventSpec>& t);
};

struct AnimatorState {
    std::string name;
    ClipShape clip = ClipShape::None;
    float period = 0;     // seconds per curve cycle; 0: the clip's length
    float amplitude = 0;  // 0: the shape's default
    float duration = 0;   // seconds of the clip; 0: one period (1 s when both are 0)
    bool loop = false;
    float speed = 1;      // multiplies the animator's speed
    std::string next;     // entered when a non-looping state ends; empty: hold the last pose
    std::vector<AnimationEventSpec> events;
    static void Describe(TypeBuilder<AnimatorState>& t);

    float Length() const;       // seconds of one pass of the clip
    float CurvePeriod() const;  // seconds of one curve cycle
};

class Animator : public Behaviour {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;         // entered on enable; empty: the first state
    float speed = 1;                  // 0 pauses; below 0 counts as 0
    bool unscaledTime = false;        // advance with real time instead of game time
    bool keepStateOnDisable = false;  // false: re-enabling starts over in the default state

    // Enters `state`. Without a time, a state that is already playing keeps going; with one,
    // the clip (re)starts at that fraction of its length. An unknown name is logged and ignored.
    void Play(std::string_view state, std::optional<float> normalizedTime = std::nullopt);
    bool HasState(std::string_view state) const;
    // The state playing now; empty before the first state is entered.
    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view state) const { return !current_.empty() && current_ == state; }
    // Seconds into the current pass of the clip (within 0..Length).
    float stateTime() const { return clipTime_; }
    // Passes completed plus the fraction of the current one (as a looping clip counts).
    float normalizedTime() const;

    // Advances the clip by `seconds` of (unscaled) time; the animation service calls this in the
    // Animate phase with the frame time.
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // Asks the memory for what the next Advance reads besides the animator itself (its states,
    // its object and transform), so that a walk over many animators need not wait on each.
    void Prefetch() const;

private:
    const AnimatorState* Find(std::string_view state) const;
    void Enter(const AnimatorState& state, float clipTime);
    void ApplyPose();
    void RemovePose();
    void FireEvents(const AnimatorState& state, double from, double to, bool includeFrom);
    void SendEvent(const std::string& method);

    std::string current_;
    float clipTime_ = 0;           // within the current pass
    int passes_ = 0;               // completed passes of a looping clip
    bool fireAtStart_ = false;     // events at the entry time are still due
    unsigned entries_ = 0;         // counts state entries; an event that changes state stops the rest
    bool posed_ = false;           // the transform carries an applied pose
    ClipPose applied_;             // the pose put on last
    std::set<std::string> warnedEvents_;
};

}  // namespace engine
