/*
 * Turns elapsed time into a pose laid over the transform and into events sent to components on the
 * same object. Enter sets the current state, OnEnable registers with AnimationService, and Advance
 * then moves the clip time, swaps the pose, fires the events passed and may enter the next state.
 * The applied pose is remembered so that it can be taken off exactly before another goes on. Since
 * event receivers can re-enter a state or destroy the animator, the event path compares entries_
 * and a Ref after each call out.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// A looping clip that is advanced by many passes in one step (a long pause, a tiny clip) fires
// each event at most this often in that step.
constexpr int kMaxPassesPerStep = 64;

}  // namespace

void AnimationEventSpec::Describe(TypeBuilder<AnimationEventSpec>& t) {
    t.Field("time", &AnimationEventSpec::time);
    t.Field("method", &AnimationEventSpec::method);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    t.Field("period", &AnimatorState::period);
    t.Field("amplitude", &AnimatorState::amplitude);
    t.Field("duration", &AnimatorState::duration);
    t.Field("loop", &AnimatorState::loop);
    t.Field("speed", &AnimatorState::speed);
    t.Field("next", &AnimatorState::next);
    t.Field("events", &AnimatorState::events);
}

// Never returns zero or less, because normalizedTime and Advance divide by it. Duration 0.8 with
// period 1.2 gives 0.8.
float AnimatorState::Length() const {
    if (duration > 0) return duration;
    if (period > 0) return period;
    return 1.0f;
}

float AnimatorState::CurvePeriod() const { return period > 0 ? period : Length(); }

// Play / state ---------------------------------------------------------------------------------

const AnimatorState* Animator::Find(std::string_view state) const {
    // The first of several states with the same name wins. The pointer goes stale when `states` is
    // edited.
    for (const AnimatorState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view state) const { return Find(state) != nullptr; }

void Animator::Play(std::string_view state, std::optional<float> normalizedTime) {
    const AnimatorState* s = Find(state);
    if (!s) {
        Debug::LogWarning("Animator on '" + gameObject()->Path() + "' has no state '" + std::string(state) + "'");
        return;
    }
    if (!normalizedTime && current_ == s->name) return;
    float fraction = normalizedTime ? std::clamp(*normalizedTime, 0.0f, 1.0f) : 0.0f;
    Enter(*s, fraction * s->Length());
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Find(current_);
    if (!s) return 0;
    // passes_ stays 0 for a non-looping state, so that one tops out at 1. A loop of length 2 with
    // 3 passes and 0.5 s gives 3.25.
    return float(passes_) + clipTime_ / s->Length();
}

// Increasing entries_ tells an Advance or FireEvents still on the stack that its state was
// replaced. While disabled no pose is put on; OnEnable does it later.
void Animator::Enter(const AnimatorState& state, float clipTime) {
    current_ = state.name;
    clipTime_ = clipTime;
    passes_ = 0;
    fireAtStart_ = true;
    ++entries_;
    if (isActiveAndEnabled()) ApplyPose();
}

// Hooks --------------------------------------------------------------------------------------

void Animator::OnEnable() {
    Engine::Current().Get<AnimationService>().Add(*this);
    // current_ is already set here if the state was kept over the disable or Play was called while
    // disabled.
    if (current_.empty()) {
        const AnimatorState* s = defaultState.empty() ? (states.empty() ? nullptr : &states.front()) : Find(defaultState);
        if (!s && !defaultState.empty())
            Debug::LogWarning("Animator on '" + gameObject()->Path() + "' has no default state '" + defaultState + "'");
        if (s) Enter(*s, 0);
    } else {
        ApplyPose();
    }
}

void Animator::OnDisable() {
    if (auto* service = Engine::Current().Find<AnimationService>()) service->Remove(*this);
    RemovePose();
    if (!keepStateOnDisable) {
        current_.clear();
        clipTime_ = 0;
        passes_ = 0;
    }
}

// The pose -------------------------------------------------------------------------------------

void Animator::RemovePose() {
    if (!posed_) return;
    Transform* t = transform();
    t->localPosition -= applied_.offset;
    // The pose was multiplied on the right, so its inverse goes on the right too; a turn that
    // other code multiplied on the left survives.
    t->localRotation = t->localRotation * glm::inverse(applied_.rotation);
    t->localScale /= applied_.scale;
    applied_ = ClipPose{};
    posed_ = false;
}

void Animator::ApplyPose() {
    const AnimatorState* s = Find(current_);
    ClipPose pose = s ? ProceduralClip::Evaluate(s->clip, s->amplitude, s->CurvePeriod(), clipTime_) : ClipPose{};
    // The old pose must come off first, or offsets would add up: y 1.1 with 0.1 applied goes back
    // to 1, then a new 0.05 gives 1.05.
    RemovePose();
    Transform* t = transform();
    t->localPosition += pose.offset;
    // Normalizing keeps rounding errors from building up over repeated multiplying and undoing.
    t->localRotation = glm::normalize(t->localRotation * pose.rotation);
    t->localScale *= pose.scale;
    applied_ = pose;
    posed_ = true;
}

// Advancing ----------------------------------------------------------------------------------

void Animator::Prefetch() const {
    __builtin_prefetch(states.data());
    if (states.size() > 1) __builtin_prefetch(states.data() + 1);
    const GameObject* go = gameObject();
    for (size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(go) + at);
}

void Animator::Advance(float seconds) {
    const AnimatorState* found = Find(current_);
    if (!found) return;
    // Receivers may edit the animator: a state with events to send is worked on as a copy.
    std::optional<AnimatorState> copy;
    if (!found->events.empty()) copy = *found;
    const AnimatorState& state = copy ? *copy : *found;
    const float length = state.Length();
    const double step = double(std::max(seconds, 0.0f)) * std::max(speed, 0.0f) * std::max(state.speed, 0.0f);
    // Read and cleared before any event goes out, so a Play made by a receiver can set the flag
    // again for its own first advance.
    const bool includeFrom = fireAtStart_;
    fireAtStart_ = false;

    double from = clipTime_, to = from + step;
    bool ended = false;
    if (state.loop) {
        // With length 1, from 0.8 and step 0.5, `to` is 1.3: one pass is counted and clipTime_
        // becomes 0.3. `to` itself stays unwrapped for FireEvents.
        double passes = std::floor(to / length);
        clipTime_ = float(to - passes * length);
        passes_ += int(passes);
    } else {
        if (to >= length) {
            to = length;
            // True only on the step that reaches the end, or on the first advance of a state
            // entered at its end; later steps start at `length` and don't end again.
            ended = from < length || includeFrom;
        }
        clipTime_ = float(to);
    }
    // Posed before the events, so receivers see the transform at the new clip time.
    ApplyPose();

    if (!state.events.empty()) {
        const unsigned entry = entries_;
        Ref<Animator> self(this);
        FireEvents(state, from, to, includeFrom);
        // `self` is tested first, since a destroyed animator's entries_ must not be read.
        if (!self || entries_ != entry) return;
    }
    // The explicit 0 restarts the clip even when `next` names this same state; time beyond the end
    // isn't carried over.
    if (ended && !state.next.empty()) Play(state.next, 0.0f);
}

// Gathers the due events of every pass in the step, then sends them in time order.
void Animator::FireEvents(const AnimatorState& state, double from, double to, bool includeFrom) {
    if (state.events.empty()) return;
    const double length = state.Length();
    struct Due {
        double at;
        size_t index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < state.events.size(); ++i) {
        // An event placed after the clip's end fires at the end.
        double te = std::clamp(double(state.events[i].time), 0.0, length);
        if (!state.loop) {
            if ((te > from || (includeFrom && te == from)) && te <= to) due.push_back({te, i});
            continue;
        }
        // Occurrences te + k * length inside (from, to] (or [from, to] on the first advance).
        // k >= 0: an event at the clip's end belongs to the end of a pass, never to the start of the first.
        double k = std::max(std::ceil((from - te) / length), 0.0);
        // An event exactly at `from` was sent by the previous step, so it moves on one pass.
        if (te + k * length == from && !includeFrom) k += 1;
        if (te + k * length < from) k += 1;
        // With length 1, event time 0.25, from 0.8 and to 2.5, k starts at 1 and the event is due
        // at 1.25 and 2.25.
        for (int n = 0; n < kMaxPassesPerStep && te + k * length <= to; ++n, k += 1) due.push_back({te + k * length, i});
    }
    // Stable, so events due at the same time keep their order in the state's list.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });

    const unsigned entry = entries_;
    Ref<Animator> self(this);
    for (const Due& d : due) {
        SendEvent(state.events[d.index].method);
        if (!self || entries_ != entry || !isActiveAndEnabled()) return;
    }
}

void Animator::SendEvent(const std::string& method) {
    // Collected before calling out, because a receiver may change the component list; one
    // destroyed meanwhile yields null and is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    if (receivers.empty()) {
        if (warnedEvents_.insert(method).second)
            Debug::LogWarning("Animation event '" + method + "' on '" + gameObject()->Path() + "' has no receiver");
        return;
    }
    for (const Ref<Component>& r : receivers)
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(r.Get())) receiver->OnAnimationEvent(method);
}

IDLEPARK_REGISTER_COMPONENT(Animator, Behaviour) {
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
    t.Field("speed", &Animator::speed);
    t.Field("unscaledTime", &Animator::unscaledTime);
    t.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

}  // namespace engine
