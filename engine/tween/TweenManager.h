#pragma once
// TweenManager: the engine service that owns and advances every tween and sequence.
//
// In the Animate phase it advances each live top-level tween, in the order they were made, by
// Time::deltaTime (or unscaledDeltaTime for unscaled tweens); sequences drive their nested
// tweens. Records live in a slot table that is reused (no allocation per frame once warm);
// ended records are released after the walk, so a callback may kill or make tweens freely.
//
// Game code uses the handles and DO... functions; this interface is for them and for tests.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace detail {

constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

enum class TweenKind : std::uint8_t {
    Float, Move, LocalMove, MoveAxis, LocalMoveAxis, Scale, Rotate, LocalRotate, PunchScale, Path, Sequence
};

struct SequenceItem {
    float at = 0;                      // start on the timeline, seconds (delay included)
    float end = 0;                     // at + the nested tween's full duration; `at` for a callback
    std::uint32_t slot = kNoSlot;      // the nested tween, or kNoSlot for a callback
    std::function<void()> callback;
};

// What only some kinds need.
struct TweenExtra {
    std::function<float(const Object&)> get;     // Float
    std::function<void(Object&, float)> set;
    std::vector<glm::vec3> punchOffsets;         // PunchScale: offsets from the rest value
    std::vector<float> punchEnds;                //   end of each swing, share of the duration
    std::vector<glm::vec3> waypoints;            // Path, as given
    PathType pathType = PathType::Linear;
    int resolution = 10;
    TweenPath path;                              //   built when the tween starts
    std::vector<SequenceItem> items;             // Sequence, sorted by `at`
    float lastInsertAt = 0;                      //   where Join puts the next tween
    float timeline = 0;                          //   eased timeline position after the last move
    bool inclusive = true;                       //   a callback at `timeline` itself is still due
};

struct TweenRecord {
    std::uint64_t serial = 0;               // 0: a free slot
    TweenKind kind = TweenKind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    std::uint8_t axis = 0;
    bool relative = false;
    bool unscaled = false;
    bool hasTarget = false;
    bool started = false;                   // start values read, OnStart run
    bool delayDone = false;
    bool dead = false;
    bool atEnd = false;                     // nested: at its end, OnComplete has run for this pass
    std::uint32_t parent = kNoSlot;         // the sequence that holds it
    int loops = 1;                          // -1 endless
    int completedLoops = 0;
    float duration = 0;                     // one loop (a sequence: its timeline)
    float delay = 0;
    float delayElapsed = 0;
    float position = 0;                     // within the current loop; nested: over all loops
    Ref<Object> target;
    glm::vec3 endValue{0.0f};               // as given (relative: the offset); axis and float use x
    glm::vec3 from{0.0f};                   // read at start (rotation: Euler degrees)
    glm::vec3 to{0.0f};                     // resolved at start (axis-add rotation: the delta)
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::function<void()> onStart, onUpdate, onComplete;
    std::unique_ptr<TweenExtra> extra;

    float FullDuration() const;             // all loops; infinity when endless
};

}  // namespace detail

class TweenManager final : public EngineService {
public:
    TweenManager();
    ~TweenManager() override;

    void Step(TickPhase phase) override;

    // Live top-level tweens and sequences (nested tweens count with their sequence).
    int activeCount() const;
    // See DOKill.
    int Kill(const Object* target, bool complete);
    void KillAll(bool complete = false);

    // For the handles and the DO... functions ------------------------------------------
    // A new record of `kind` on `target` (a null target is refused with an error line and
    // gives nullptr unless allowNullTarget).
    detail::TweenRecord* Create(detail::TweenKind kind, Object* target, float duration, Tween& handle,
                                bool allowNullTarget = false);
    detail::TweenRecord* Resolve(const Tween& handle);
    bool IsActive(const Tween& handle);
    void KillTween(const Tween& handle, bool complete);
    // Sequence building; `at` < 0 appends at the end, `join` uses the last insert time.
    void AddToSequence(const Tween& sequence, const Tween& tween, float at, bool join);
    void AddCallbackToSequence(const Tween& sequence, std::function<void()> callback, float at);
    void AddIntervalToSequence(const Tween& sequence, float seconds);
    static Sequence MakeSequenceHandle(const Tween& handle) { return Sequence(handle.slot_, handle.serial_); }

private:
    using Record = detail::TweenRecord;
    Record& At(std::uint32_t slot) { return records_[slot]; }

    void AdvanceTop(std::uint32_t slot, float dt);
    void AdvanceSequence(std::uint32_t slot, float dt, bool& complete);
    void Capture(Record& r);                            // reads the start values
    // Capture, then OnStart; false when `root` (the tween or its sequence) ended on the way.
    bool Begin(std::uint32_t slot, std::uint32_t root);
    bool StillRunning(std::uint32_t root);              // ends `root` if a target has gone
    void Call(std::uint32_t slot, std::function<void()> Record::*callback);
    bool TargetsAlive(const Record& r) const;
    void Apply(Record& r, float progress);             // progress of the current loop, 0..1
    void ApplyAtTotal(Record& r, float total);          // nested: time over all loops
    float LoopProgress(const Record& r, int loop, float position) const;
    // Moves a sequence's timeline to `to`; false when the sequence ended on the way.
    bool MoveTimeline(std::uint32_t seq, float to, bool callbacks);
    bool MoveChild(std::uint32_t seq, const detail::SequenceItem& item, float local, bool callbacks);
    void Rewind(std::uint32_t seq);
    void Complete(std::uint32_t slot);
    void MarkDead(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void Compact();

    std::deque<Record> records_;          // stable addresses; slots are indices
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> live_;     // top-level in creation order (plus entries to drop)
    bool dirty_ = false;                  // live_ holds dead or nested entries
};

}  // namespace engine
