/*
 * Slots in a record table hold the tweens, and each frame moves the live ones from a captured
 * start value towards an end value. Step walks the top-level records; AdvanceTop uses up the
 * delay, lets Begin capture start values, then either applies progress itself or has
 * AdvanceSequence push a timeline that moves nested tweens through MoveChild. User callbacks run
 * in the middle of this and may end or create tweens, so after each one the code checks again that
 * the root is still running. Ending only marks a record dead; Compact frees slots once the walk is
 * over, which keeps indices and references valid until then.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::kNoSlot;
using detail::SequenceItem;
using detail::TweenExtra;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Serial numbers are unique across every manager, so a handle kept from another engine
// (tests make many) never matches a record of this one.
std::uint64_t g_nextSerial = 1;

// Exact at both ends: e = 0 gives a, e = 1 gives b.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float e) { return a * (1.0f - e) + b * e; }
float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }

// Kinds listed here get a TweenExtra in Create. Capture, Apply and the sequence code dereference
// extra without a check, so a new kind that uses it must be added here.
bool NeedsExtra(TweenKind kind) {
    return kind == TweenKind::Float || kind == TweenKind::PunchScale || kind == TweenKind::Path ||
           kind == TweenKind::Sequence;
}

}  // namespace

// Covers the loops only, not the delay: duration 0.5 with 3 loops gives 1.5. AddToSequence relies
// on this when it adds the delay separately.
float TweenRecord::FullDuration() const {
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return duration * float(loops);
}

TweenManager::TweenManager() : EngineService(ServiceOrder::Tweens) { live_.reserve(256); }
TweenManager::~TweenManager() = default;

// Creation and lookup ----------------------------------------------------------------------

TweenRecord* TweenManager::Create(TweenKind kind, Object* target, float duration, Tween& handle,
                                  bool allowNullTarget) {
    // Cleared first, so a refused call leaves the caller with a dead handle rather than an old
    // one.
    handle = Tween();
    if (!target && !allowNullTarget) {
        Debug::LogError("Tween: no target given; no tween was made");
        return nullptr;
    }
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(records_.size());
        // Growing a deque at its end leaves references to existing elements valid. Code that holds
        // a Record& across a callback depends on this, because the callback may create tweens.
        records_.emplace_back();
    }
    Record& r = At(slot);
    // The counter starts at 1, so 0 stays free to mean an empty slot or a dead handle.
    r.serial = g_nextSerial++;
    r.kind = kind;
    r.duration = duration > 0.0f ? duration : 0.0f;  // NaN and negatives play as instant
    r.target = target;
    r.hasTarget = target != nullptr;
    r.ease = kind == TweenKind::Sequence ? Ease::Linear : Ease::OutQuad;
    if (NeedsExtra(kind)) r.extra = std::make_unique<TweenExtra>();
    live_.push_back(slot);
    handle = Tween(slot, r.serial);
    return &r;
}

// A slot is reused after release, so the index alone proves nothing; the serial must match as
// well. A record marked dead still resolves until Compact releases it, which is why callers test
// dead themselves.
TweenRecord* TweenManager::Resolve(const Tween& handle) {
    if (handle.serial_ == 0 || handle.slot_ >= records_.size()) return nullptr;
    Record& r = At(handle.slot_);
    return r.serial == handle.serial_ ? &r : nullptr;
}

// hasTarget separates a tween that never had a target from one whose target has gone. For a
// sequence, one lost nested target is enough to make the whole sequence count as gone.
bool TweenManager::TargetsAlive(const Record& r) const {
    if (r.hasTarget && !r.target) return false;
    if (r.kind == TweenKind::Sequence)
        for (const SequenceItem& item : r.extra->items)
            if (item.slot != kNoSlot) {
                const Record& child = records_[item.slot];
                if (child.hasTarget && !child.target) return false;
            }
    return true;
}

bool TweenManager::IsActive(const Tween& handle) {
    const Record* r = Resolve(handle);
    // A nested tween is judged by its sequence, so it reads as inactive as soon as a sibling's
    // target is gone, even before the next Step marks anything dead.
    return r && !r->dead && TargetsAlive(r->parent != kNoSlot ? At(r->parent) : *r);
}

int TweenManager::activeCount() const {
    int n = 0;
    for (std::uint32_t slot : live_) {
        const Record& r = records_[slot];
        // live_ can still hold dead, released or nested entries until the next Compact, so each is
        // filtered out here.
        if (r.serial != 0 && !r.dead && r.parent == kNoSlot && TargetsAlive(r)) ++n;
    }
    return n;
}

// The frame -------------------------------------------------------------------------------

void TweenManager::Step(TickPhase phase) {
    if (phase != TickPhase::Animate) return;
    const TimeState& time = Engine::Current().time();
    // Tweens made by callbacks during this walk are appended and first move next frame.
    const size_t n = live_.size();
    // Indexing is used instead of iterators because callbacks may append to live_ and reallocate
    // it. Nothing in the walk shortens the list, so the first n entries stay in place.
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = live_[i];
        const Record& r = At(slot);
        // Checked at each entry's turn, so a tween killed by an earlier callback in this same walk
        // no longer moves.
        if (r.serial == 0 || r.dead || r.parent != kNoSlot) continue;
        // Only the top-level record's unscaled flag counts here; nested tweens follow the clock of
        // their sequence.
        AdvanceTop(slot, r.unscaled ? time.unscaledDeltaTime : time.deltaTime);
    }
    if (dirty_) Compact();
}

void TweenManager::AdvanceTop(std::uint32_t slot, float dt) {
    Record& r = At(slot);
    if (!TargetsAlive(r)) {
        MarkDead(slot);
        return;
    }
    if (!r.delayDone) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // With a delay of 1.0, an elapsed time of 0.99 and a frame of 0.02, the tween starts now
        // and moves by 0.01. With no delay the whole frame passes through.
        dt = r.delayElapsed - r.delay;  // what is left of this frame after the delay
        r.delayDone = true;
    }
    if (!r.started && !Begin(slot, slot)) return;

    bool complete = false;
    if (r.kind == TweenKind::Sequence) {
        AdvanceSequence(slot, dt, complete);
        // AdvanceSequence returns early when a callback or a lost target ended the sequence; its
        // own OnUpdate and OnComplete must then not run.
        if (r.dead) return;
    } else {
        if (r.duration <= 0.0f) {
            if (r.loops >= 0) {
                // An instant tween takes the index of its last loop, so LoopProgress can tell
                // whether a Yoyo ends on the start or the end value. An endless instant tween
                // never completes and applies its value again every frame.
                r.completedLoops = r.loops - 1;
                complete = true;
            }
        } else {
            r.position += dt;
            if (r.position >= r.duration) {
                // One long frame may pass several loop ends. With duration 0.5, 3 loops and
                // position 1.2, ends is 2, completedLoops becomes 2 and position becomes 0.2,
                // inside the third loop.
                const float ends = std::floor(r.position / r.duration);  // loop ends passed
                if (r.loops >= 0 && float(r.completedLoops) + ends >= float(r.loops)) {
                    r.completedLoops = r.loops - 1;
                    r.position = r.duration;
                    complete = true;
                } else {
                    // Endless loops keep only the parity of the count, which is all Yoyo needs.
                    const float kept = r.loops < 0 ? std::fmod(ends, 2.0f) : ends;
                    r.completedLoops += int(kept);
                    if (r.loops < 0) r.completedLoops &= 1;
                    // The clamp absorbs float rounding in the subtraction, which could otherwise
                    // leave position slightly outside the loop.
                    r.position = Mathf::Clamp(r.position - ends * r.duration, 0.0f, r.duration);
                }
            }
        }
        Apply(r, LoopProgress(r, r.completedLoops, r.position));
    }
    Call(slot, &Record::onUpdate);
    // OnUpdate may have killed this tween or destroyed its target; OnComplete is then skipped.
    if (!StillRunning(slot)) return;
    if (complete) {
        MarkDead(slot);  // first, so the handle reads dead inside OnComplete
        Call(slot, &Record::onComplete);
    }
}

// Cuts the frame at every loop end and walks the timeline right up to each one, so no callback or
// nested tween is jumped over. With length 2, position 1.9 and dt 0.3, it first walks to 2, then
// carries 0.2 into the next loop: timeline 0.2 for Restart, or 1.8 for Yoyo with a linear ease.
void TweenManager::AdvanceSequence(std::uint32_t slot, float dt, bool& complete) {
    Record& s = At(slot);
    TweenExtra& x = *s.extra;
    const float length = s.duration;
    if (length <= 0.0f) {
        // Only callbacks at time 0: each loop runs them once; an endless one once per frame.
        const int passes = s.loops < 0 ? 1 : s.loops;
        for (int i = 0; i < passes; ++i) {
            // MoveTimeline clears inclusive, so both fields are set again before each pass;
            // otherwise callbacks at time 0 would run on the first pass only.
            x.timeline = 0.0f;
            x.inclusive = true;
            if (!MoveTimeline(slot, 0.0f, true)) return;
        }
        complete = s.loops >= 0;
        return;
    }
    float position = s.position + dt;
    for (;;) {
        if (position < length) {
            s.position = position;
            MoveTimeline(slot, length * EvaluateEase(s.ease, LoopProgress(s, s.completedLoops, position)), true);
            return;
        }
        if (!MoveTimeline(slot, length * EvaluateEase(s.ease, LoopProgress(s, s.completedLoops, length)), true))
            return;
        position -= length;
        if (s.loops >= 0 && s.completedLoops + 1 >= s.loops) {
            s.position = length;
            complete = true;
            return;
        }
        s.completedLoops = s.loops < 0 ? (s.completedLoops + 1) & 1 : s.completedLoops + 1;
        // Yoyo needs no rewind, because its next loop walks the timeline backwards from where it
        // stands.
        if (s.loopType == LoopType::Restart) Rewind(slot);
    }
}

// The sequence's ease is already in `to`, so the timeline can run backwards even within one
// forward loop. The old position is saved and the new one stored before any callback runs.
bool TweenManager::MoveTimeline(std::uint32_t seq, float to, bool callbacks) {
    TweenExtra& x = *At(seq).extra;
    const float from = x.timeline;
    const bool inclusive = x.inclusive;
    x.timeline = to;
    x.inclusive = false;
    // Items cannot be added once the sequence plays, so the list is stable during the walk.
    const std::vector<SequenceItem>& items = x.items;
    if (to >= from) {
        for (size_t i = 0; i < items.size(); ++i) {
            const SequenceItem& item = items[i];
            if (item.slot == kNoSlot) {
                // The window excludes `from` and includes `to`, so a callback on the boundary
                // between two frames runs once: steps 0 to 1 and 1 to 2 run one at time 1 in the
                // first step only. The inclusive flag lets the first move also take callbacks
                // exactly at the start.
                const bool due = (item.at > from || (inclusive && item.at == from)) && item.at <= to;
                if (callbacks && due && item.callback) {
                    item.callback();
                    if (!StillRunning(seq)) return false;
                }
            } else if (item.at <= to && item.end >= from) {
                if (!MoveChild(seq, item, to - item.at, callbacks)) return false;
            }
        }
    } else {
        // Walking back visits the items in reverse, so where nested tweens share a property the
        // earlier one writes last and its value stands.
        for (size_t i = items.size(); i-- > 0;) {
            const SequenceItem& item = items[i];
            if (item.slot == kNoSlot) {
                const bool due = (item.at < from || (inclusive && item.at == from)) && item.at >= to;
                if (callbacks && due && item.callback) {
                    item.callback();
                    if (!StillRunning(seq)) return false;
                }
            } else if (item.at <= from && item.end >= to) {
                if (!MoveChild(seq, item, to - item.at, callbacks)) return false;
            }
        }
    }
    return true;
}

bool TweenManager::MoveChild(std::uint32_t seq, const SequenceItem& item, float local, bool callbacks) {
    Record& c = At(item.slot);
    if (c.hasTarget && !c.target) {
        MarkDead(seq);
        return false;
    }
    const float full = c.FullDuration();
    // The step may overshoot the nested tween on either side, so local time is held to its range.
    // The upper bound is finite because AddToSequence replaces endless loops with one.
    const float t = Mathf::Clamp(local, 0.0f, full);
    if (!c.started) {
        if (callbacks) {
            if (!Begin(item.slot, seq)) return false;
        } else {
            // The silent path used by Complete reads start values but leaves OnStart uncalled.
            Capture(c);
        }
    } else if (t == c.position && (t < full || c.atEnd)) {
        // Stops a finished tween that merely touches the step from writing its target and calling
        // OnUpdate again. At t == full it counts as unmoved only if atEnd is set, so an end not
        // yet reported still goes through.
        return true;  // nothing moved
    }
    c.position = t;
    ApplyAtTotal(c, t);
    const bool reachedEnd = t >= full && !c.atEnd;
    // Cleared when the tween moves back off its end, so OnComplete runs again if a later pass
    // reaches the end once more.
    c.atEnd = t >= full;
    if (!callbacks) return true;
    Call(item.slot, &Record::onUpdate);
    if (!StillRunning(seq)) return false;
    if (reachedEnd) {
        Call(item.slot, &Record::onComplete);
        if (!StillRunning(seq)) return false;
    }
    return true;
}

void TweenManager::Rewind(std::uint32_t seq) {
    TweenExtra& x = *At(seq).extra;
    // Latest first, so where several tweens share a property the earliest one's start wins.
    for (size_t i = x.items.size(); i-- > 0;) {
        const SequenceItem& item = x.items[i];
        if (item.slot == kNoSlot) continue;
        Record& c = At(item.slot);
        // A nested tween that never started has no captured start value, so there is nothing to
        // put back.
        if (!c.started) continue;
        c.position = 0.0f;
        c.atEnd = false;
        ApplyAtTotal(c, 0.0f);
    }
    // The next forward walk begins at 0 with callbacks at 0 due again. Nested tweens keep started
    // set, so later loops reuse the first loop's start values and do not repeat OnStart.
    x.timeline = 0.0f;
    x.inclusive = true;
}

// Start values and applying ------------------------------------------------------------

void TweenManager::Capture(Record& r) {
    r.started = true;
    Object* object = r.target.Get();
    if (r.kind == TweenKind::Sequence || !object) return;
    if (r.kind == TweenKind::Float) {
        r.from.x = r.extra->get(*object);
        r.to.x = r.relative ? r.from.x + r.endValue.x : r.endValue.x;
        return;
    }
    // Every kind except Float and Sequence must have been created with a Transform as its target;
    // the cast does not check it.
    auto* t = static_cast<Transform*>(object);
    auto resolve = [&r] { r.to = r.relative ? r.from + r.endValue : r.endValue; };
    switch (r.kind) {
    case TweenKind::Move: r.from = t->position(); resolve(); break;
    case TweenKind::LocalMove: r.from = t->localPosition; resolve(); break;
    case TweenKind::MoveAxis:
    case TweenKind::LocalMoveAxis:
        r.from.x = (r.kind == TweenKind::MoveAxis ? t->position() : t->localPosition)[r.axis];
        r.to.x = r.relative ? r.from.x + r.endValue.x : r.endValue.x;
        break;
    case TweenKind::Scale: r.from = t->localScale; resolve(); break;
    // No `to` is resolved, because a punch is applied as offsets from the captured scale.
    case TweenKind::PunchScale: r.from = t->localScale; break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate:
        r.fromRotation = r.kind == TweenKind::Rotate ? t->rotation() : t->localRotation;
        r.from = EulerFromQuat(r.fromRotation);
        switch (r.rotateMode) {
        case RotateMode::Fast:
            if (r.relative) {
                r.to = r.from + r.endValue;
            } else {
                // Adds the angle difference instead of taking endValue as it is, so the
                // interpolation follows that difference. If the difference from 350 to 10 is 20,
                // `to` becomes 370 and the turn does not run back through 340 degrees.
                for (int i = 0; i < 3; ++i) r.to[i] = r.from[i] + Mathf::DeltaAngle(r.from[i], r.endValue[i]);
            }
            break;
        case RotateMode::FastBeyond360: resolve(); break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd: r.to = r.endValue; break;
        }
        break;
    case TweenKind::Path: {
        r.from = t->position();
        TweenExtra& x = *r.extra;
        std::vector<glm::vec3> points;
        points.reserve(x.waypoints.size() + 1);
        // The path begins at the current position. Relative waypoints are all offsets from that
        // point, not from one another.
        points.push_back(r.from);
        for (const glm::vec3& p : x.waypoints) points.push_back(r.relative ? r.from + p : p);
        x.path.Build(std::move(points), x.pathType, x.resolution);
        break;
    }
    default: break;
    }
}

bool TweenManager::Begin(std::uint32_t slot, std::uint32_t root) {
    // Capture comes before OnStart, so a callback that moves the target does not change the start
    // value.
    Capture(At(slot));
    Call(slot, &Record::onStart);
    return StillRunning(root);
}

// The flip for odd Yoyo loops comes before easing, which is what mirrors the ease. Position 0.3 of
// a 1 second loop gives 0.3 in loop 0 and 0.7 in loop 1. A zero duration counts as a finished
// loop.
float TweenManager::LoopProgress(const Record& r, int loop, float position) const {
    float u = r.duration > 0.0f ? std::min(position / r.duration, 1.0f) : 1.0f;
    if (r.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0f - u;
    return u;
}

void TweenManager::ApplyAtTotal(Record& r, float total) {
    if (r.duration <= 0.0f) {
        Apply(r, LoopProgress(r, r.loops - 1, 0.0f));
        return;
    }
    // The cap keeps the very end in the last loop. With duration 1 and 2 loops, a total of 2 gives
    // loop 1 at position 1, not the start of a third loop.
    const int loop = std::min(int(total / r.duration), r.loops - 1);
    Apply(r, LoopProgress(r, loop, total - float(loop) * r.duration));
}

void TweenManager::Apply(Record& r, float progress) {
    Object* object = r.target.Get();
    if (!object) return;
    if (r.kind == TweenKind::Float) {
        r.extra->set(*object, Mix(r.from.x, r.to.x, EvaluateEase(r.ease, progress)));
        return;
    }
    auto* t = static_cast<Transform*>(object);
    if (r.kind == TweenKind::PunchScale) {
        // Each swing eases on its own, from the previous offset to the next.
        const TweenExtra& x = *r.extra;
        // Finds the first swing whose end is not before progress. With ends 0.5, 0.8 and 1.0,
        // progress 0.65 picks index 1, which begins at 0.5 and spans 0.3, so local is 0.5. The
        // list must hold at least one end.
        const auto it = std::lower_bound(x.punchEnds.begin(), x.punchEnds.end(), progress);
        const size_t i = std::min(size_t(it - x.punchEnds.begin()), x.punchEnds.size() - 1);
        const float begin = i > 0 ? x.punchEnds[i - 1] : 0.0f;
        const float span = x.punchEnds[i] - begin;
        const float local = span > 0.0f ? (progress - begin) / span : 1.0f;
        const glm::vec3 a = i > 0 ? r.from + x.punchOffsets[i - 1] : r.from;
        t->localScale = Mix(a, r.from + x.punchOffsets[i], EvaluateEase(r.ease, local));
        return;
    }
    const float e = EvaluateEase(r.ease, progress);
    switch (r.kind) {
    case TweenKind::Move: t->SetPosition(Mix(r.from, r.to, e)); break;
    case TweenKind::LocalMove: t->localPosition = Mix(r.from, r.to, e); break;
    case TweenKind::MoveAxis: {
        // The current position is read again on each apply and one component replaced, so other
        // tweens or code can move the remaining axes meanwhile.
        glm::vec3 p = t->position();
        p[r.axis] = Mix(r.from.x, r.to.x, e);
        t->SetPosition(p);
        break;
    }
    case TweenKind::LocalMoveAxis: t->localPosition[r.axis] = Mix(r.from.x, r.to.x, e); break;
    case TweenKind::Scale: t->localScale = Mix(r.from, r.to, e); break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
        glm::quat q;
        if (r.rotateMode == RotateMode::LocalAxisAdd) {
            // Multiplying the delta on the right turns about the target's own axes; on the left,
            // as in the next branch, about the fixed outer axes.
            q = r.fromRotation * QuatFromEuler(r.to * e);
        } else if (r.rotateMode == RotateMode::WorldAxisAdd) {
            q = QuatFromEuler(r.to * e) * r.fromRotation;
        } else {
            // At zero the captured quaternion is used directly, so returning to the start does not
            // depend on a round trip through Euler angles.
            q = e == 0.0f ? r.fromRotation : QuatFromEuler(Mix(r.from, r.to, e));
        }
        if (r.kind == TweenKind::Rotate) t->SetRotation(q);
        else t->localRotation = q;
        break;
    }
    case TweenKind::Path: t->SetPosition(r.extra->path.PointAt(e)); break;
    default: break;
    }
}

// Callbacks and ending ------------------------------------------------------------------

void TweenManager::Call(std::uint32_t slot, std::function<void()> Record::*callback) {
    Record& r = At(slot);
    if (!(r.*callback)) return;
    // Held outside the record while it runs, so the callback may replace itself safely.
    std::function<void()> fn = std::move(r.*callback);
    r.*callback = nullptr;
    const std::uint64_t serial = r.serial;
    fn();
    Record& after = At(slot);
    // Put back only if the record is the same tween and the callback did not install a
    // replacement; otherwise the old function would overwrite the new one.
    if (after.serial == serial && !(after.*callback)) after.*callback = std::move(fn);
}

// For a nested tween, pass its sequence: that is the record whose life decides whether the walk
// may go on.
bool TweenManager::StillRunning(std::uint32_t root) {
    Record& r = At(root);
    if (r.dead) return false;
    if (!TargetsAlive(r)) {
        MarkDead(root);
        return false;
    }
    return true;
}

// Nested records are marked as well, so their handles read dead at once. The slots stay occupied
// until Compact, which is why OnComplete can still be called on a dead record.
void TweenManager::MarkDead(std::uint32_t slot) {
    Record& r = At(slot);
    r.dead = true;
    if (r.kind == TweenKind::Sequence)
        for (const SequenceItem& item : r.extra->items)
            if (item.slot != kNoSlot) At(item.slot).dead = true;
    dirty_ = true;
}

void TweenManager::Complete(std::uint32_t slot) {
    Record& r = At(slot);
    if (r.dead) return;
    if (r.loops < 0 || !TargetsAlive(r)) {  // endless: no final value; a gone target: touch nothing
        MarkDead(slot);
        return;
    }
    const int last = r.loops - 1;
    if (r.kind == TweenKind::Sequence) {
        r.started = true;
        // Forward to the end of the timeline, then back to its start if the last loop is a
        // backward one; nested tweens read their start values on the way, nothing is called.
        MoveTimeline(slot, r.duration, false);
        // With 2 Yoyo loops the last loop index is 1, so progress at its end is 0 and the timeline
        // has to finish at the start.
        if (LoopProgress(r, last, r.duration) == 0.0f && r.duration > 0.0f) MoveTimeline(slot, 0.0f, false);
    } else {
        if (!r.started) Capture(r);
        Apply(r, LoopProgress(r, last, r.duration));
    }
    // Marked before the callback, so a Kill from inside OnComplete finds a dead record and does
    // not complete it twice.
    MarkDead(slot);
    Call(slot, &Record::onComplete);
}

void TweenManager::KillTween(const Tween& handle, bool complete) {
    Record* r = Resolve(handle);
    if (!r || r->dead) return;
    if (r->parent != kNoSlot) {
        Debug::LogWarning("Tween: a tween inside a sequence cannot be killed on its own; kill the sequence");
        return;
    }
    if (complete) Complete(handle.slot_);
    else MarkDead(handle.slot_);
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // Collect first: completing runs callbacks, which may make or kill tweens.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> hits;
    for (std::uint32_t slot : live_) {
        const Record& r = At(slot);
        if (r.serial == 0 || r.dead || r.parent != kNoSlot) continue;
        bool hit = r.hasTarget && r.target.Get() == target;
        // A sequence is hit when any nested tween uses the target, and then ends as a whole. It
        // counts once, however many of its tweens match.
        if (!hit && r.kind == TweenKind::Sequence)
            for (const SequenceItem& item : r.extra->items)
                if (item.slot != kNoSlot && At(item.slot).target.Get() == target) hit = true;
        if (hit) hits.emplace_back(slot, r.serial);
    }
    int killed = 0;
    for (auto [slot, serial] : hits) {
        const Record& r = At(slot);
        // Completing an earlier hit may have ended this one, so the serial and dead flag are
        // checked again; such a tween is not counted.
        if (r.serial != serial || r.dead) continue;
        if (complete) Complete(slot);
        else MarkDead(slot);
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    // Works from a snapshot, so tweens made by OnComplete callbacks during the call survive it.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> all;
    for (std::uint32_t slot : live_) {
        const Record& r = At(slot);
        if (r.serial != 0 && !r.dead && r.parent == kNoSlot) all.emplace_back(slot, r.serial);
    }
    for (auto [slot, serial] : all) {
        const Record& r = At(slot);
        if (r.serial != serial || r.dead) continue;
        if (complete) Complete(slot);
        else MarkDead(slot);
    }
}

// Nested slots go first, because resetting the record destroys the item list that names them. The
// recursion is one level deep, since a sequence cannot hold another.
void TweenManager::Release(std::uint32_t slot) {
    Record& r = At(slot);
    if (r.kind == TweenKind::Sequence && r.extra)
        for (const SequenceItem& item : r.extra->items)
            if (item.slot != kNoSlot) Release(item.slot);
    // Resetting drops the callbacks with whatever they captured, and sets the serial to 0 so old
    // handles stop resolving.
    r = Record();
    free_.push_back(slot);
}

void TweenManager::Compact() {
    dirty_ = false;
    size_t kept = 0;
    // Kept entries slide forward in order, which preserves creation order. Entries of freed slots
    // must go: if one stayed, a new tween in that slot would be listed, and advanced, twice.
    for (size_t i = 0; i < live_.size(); ++i) {
        const std::uint32_t slot = live_[i];
        const Record& r = At(slot);
        if (r.serial == 0) continue;           // released with its sequence
        if (r.parent != kNoSlot) continue;     // lives on inside its sequence
        if (r.dead) {
            Release(slot);
            continue;
        }
        live_[kept++] = slot;
    }
    live_.resize(kept);
}

// Sequence building ---------------------------------------------------------------------

namespace {
bool CheckBuildable(const TweenRecord* s) {
    if (!s || s->dead || s->kind != TweenKind::Sequence) {
        Debug::LogError("Sequence: not a live sequence; nothing was added");
        return false;
    }
    // A sequence still waiting in its delay is also closed to additions once any of that delay has
    // elapsed.
    if (s->started || s->delayElapsed > 0.0f) {
        Debug::LogError("Sequence: already playing; add to a sequence before it starts");
        return false;
    }
    return true;
}

void InsertSorted(std::vector<SequenceItem>& items, SequenceItem item) {
    // upper_bound places a new item after those with the same time, so items at equal times run in
    // the order they were added.
    auto at = std::upper_bound(items.begin(), items.end(), item.at,
                               [](float t, const SequenceItem& i) { return t < i.at; });
    items.insert(at, std::move(item));
}
}  // namespace

void TweenManager::AddToSequence(const Tween& sequence, const Tween& tween, float at, bool join) {
    Record* s = Resolve(sequence);
    if (!CheckBuildable(s)) return;
    Record* t = Resolve(tween);
    if (!t || t->dead) {
        Debug::LogError("Sequence: the tween has ended or was never made; nothing was added");
        return;
    }
    if (t->kind == TweenKind::Sequence) {
        Debug::LogError("Sequence: a sequence cannot be put inside another; nothing was added");
        return;
    }
    if (t->parent != kNoSlot) {
        Debug::LogError("Sequence: the tween is already in a sequence; nothing was added");
        return;
    }
    if (t->started || t->delayElapsed > 0.0f) {
        Debug::LogError("Sequence: the tween has already started; nothing was added");
        return;
    }
    if (t->loops < 0) {
        Debug::LogWarning("Sequence: endless loops inside a sequence play once");
        // An endless tween has infinite duration, which would make the item's end and the
        // sequence's length infinite too.
        t->loops = 1;
    }
    TweenExtra& x = *s->extra;
    const float start = at >= 0.0f ? at : (join ? x.lastInsertAt : s->duration);
    // Stores the start without the tween's delay. After a tween at 0, joining one with delay 0.5
    // and duration 1 gives an item from 0.5 to 1.5, and a further join still starts at 0.
    x.lastInsertAt = start;
    SequenceItem item;
    item.at = start + t->delay;
    item.end = item.at + t->FullDuration();
    item.slot = tween.slot_;
    // The delay now lives in item.at, so the tween's own is cleared to avoid counting it twice.
    t->delay = 0.0f;
    t->delayDone = true;
    t->position = 0.0f;
    t->parent = sequence.slot_;
    s->duration = std::max(s->duration, item.end);
    InsertSorted(x.items, std::move(item));
    // The tween still has an entry in live_; this makes the next Step drop it. Until then its
    // parent field keeps Step from advancing it on its own.
    dirty_ = true;
}

void TweenManager::AddCallbackToSequence(const Tween& sequence, std::function<void()> callback, float at) {
    Record* s = Resolve(sequence);
    if (!CheckBuildable(s)) return;
    TweenExtra& x = *s->extra;
    SequenceItem item;
    item.at = item.end = at >= 0.0f ? at : s->duration;
    item.callback = std::move(callback);
    // A tween joined after this starts at the callback's time.
    x.lastInsertAt = item.at;
    s->duration = std::max(s->duration, item.at);
    InsertSorted(x.items, std::move(item));
}

void TweenManager::AddIntervalToSequence(const Tween& sequence, float seconds) {
    Record* s = Resolve(sequence);
    if (!CheckBuildable(s)) return;
    // Only the length grows and lastInsertAt stays, so an append lands after the gap while a join
    // still lines up with the previous item. Zero, negative and NaN values add nothing.
    if (seconds > 0.0f) s->duration += seconds;
}

}  // namespace engine
