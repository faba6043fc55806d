#pragma once
// Sequence: tweens and callbacks on one timeline that plays, eases, delays and loops as a whole.
//
//   Sequence s = DOSequence();
//   s.Append(DOScale(node, 1.15f, 0.1f)).Append(DOScale(node, 0.9f, 0.1f)).AppendInterval(0.5f)
//    .AppendCallback([=] { ... });
//   s.SetLoops(-1).SetUnscaledTime();
//
// - Append puts a tween at the end of the timeline, Join at the time of the last tween or
//   callback appended or inserted, Insert at a given time. A nested tween's own delay is added
//   to its place on the timeline; its own ease and loops play inside its slot (endless loops
//   count as one); its own unscaled-time flag is ignored (the sequence's clock drives it).
// - A nested tween reads its start value when the timeline first reaches it, so consecutive
//   tweens of one property chain: each starts where the one before it ended.
// - The sequence's ease (Linear by default) bends the whole timeline. Restart loops rewind
//   every nested tween to its start value; Yoyo loops play the timeline backwards.
// - A callback runs when the timeline reaches or passes its time, in either direction; the
//   point where playback starts (or restarts) counts as reached. With an ease that overshoots,
//   a callback near the end may run more than once.
// - Building is refused (error logged) once the sequence has started, for a tween that has
//   started, ended or is already in a sequence, and for a sequence (no nesting of sequences).
// - The sequence ends at once, silently, when its own target (SetTarget) or the target of any
//   nested tween is destroyed.
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    // The sequence lives only as long as `target` does, and DOKill(target) ends it.
    Sequence& SetTarget(Object* target);

private:
    friend class TweenManager;
    Sequence(std::uint32_t slot, std::uint64_t serial) : Tween(slot, serial) {}
};

// A new, empty sequence. It starts in the next Animate phase like any tween.
Sequence DOSequence();

}  // namespace engine
