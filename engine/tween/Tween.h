#pragma once
// Tween: the handle of a running tween or sequence. The DO... functions of Tweens.h make
// tweens, DOSequence() (Sequence.h) makes sequences; TweenManager advances them all in the
// Animate phase of every tick.
//
// A handle is a small value (slot and serial number), cheap to copy and keep. Once its tween
// has ended (completed, killed, or its target destroyed) the handle reads as dead: IsActive()
// is false and every call on it does nothing. A default-constructed handle is dead.
//
// Options are chainable. SetDelay and SetLoops are ignored (with a warning) once the tween
// has started or been put in a sequence, SetRelative once it has started; the rest may change
// at any time:
//
//   DOMoveY(part, y, 0.8f).SetEase(Ease::InOutBack).SetDelay(1.0f).OnStart([=] { ... });
//
// Timing: a tween made during a frame (before the Animate phase) first moves in that frame's
// Animate phase; one made inside a tween callback first moves in the next frame. The delay
// runs once, before the first loop. The start value is read when the tween starts, after the
// delay, just before OnStart runs.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

// Restart: every loop plays from the start value to the end value. Yoyo: every second loop
// plays backwards (the ease mirrored in time), so an even loop count ends on the start value.
enum class LoopType : unsigned char { Restart, Yoyo };

class Tween {
public:
    Tween() = default;

    // Not ended, not killed, and its target (if it has one) still exists.
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` plays in all; -1 is endless (in a sequence, endless counts as one). 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Advance on unscaled time: the tween plays on while the time scale is 0.
    Tween& SetUnscaledTime(bool unscaled = true);
    // After the delay, when the tween first plays (once, however many loops).
    Tween& OnStart(std::function<void()> callback);
    // After every advance that moved it.
    Tween& OnUpdate(std::function<void()> callback);
    // When the last loop ends (never for endless loops), and on Kill(true).
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween. complete = false leaves the target where it is and calls nothing;
    // complete = true first jumps it to its final value (start values read now if it had not
    // started, nested callbacks not run) and runs OnComplete. An endless tween has no final
    // value: Kill(true) on it kills without moving. A tween inside a sequence cannot be killed
    // on its own (kill the sequence).
    void Kill(bool complete = false);

    // Seconds of one loop (includeLoops = false) or of all loops and the delay; infinity for
    // endless loops, 0 for a dead handle.
    float Duration(bool includeLoops = true) const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    Tween(std::uint32_t slot, std::uint64_t serial) : slot_(slot), serial_(serial) {}

    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;  // 0: no tween
};

}  // namespace engine
