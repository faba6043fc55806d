/*
 * Builds sequences by forwarding each call to the TweenManager, which holds the timeline. The
 * handle itself stores no steps, and each builder returns it so that calls chain.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
// Has no null path, unlike the lookup behind Tween's own setters, so building needs a current
// engine.
TweenManager& Manager() { return Engine::Current().Get<TweenManager>(); }
}  // namespace

Sequence DOSequence() {
    Tween handle;
    Manager().Create(detail::TweenKind::Sequence, nullptr, 0.0f, handle, /*allowNullTarget=*/true);
    return TweenManager::MakeSequenceHandle(handle);
}

Sequence& Sequence::Append(Tween tween) {
    // The time -1 stands for no explicit time; the last flag tells Join from Append.
    Manager().AddToSequence(*this, tween, -1.0f, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Manager().AddToSequence(*this, tween, -1.0f, true);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    // Negative times and NaN become 0, so they can't be mistaken for Append's -1.
    Manager().AddToSequence(*this, tween, atSeconds > 0.0f ? atSeconds : 0.0f, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Manager().AddIntervalToSequence(*this, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    Manager().AddCallbackToSequence(*this, std::move(callback), -1.0f);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    Manager().AddCallbackToSequence(*this, std::move(callback), atSeconds > 0.0f ? atSeconds : 0.0f);
    return *this;
}

Sequence& Sequence::SetTarget(Object* target) {
    // A stale or dead handle leaves everything unchanged.
    if (detail::TweenRecord* r = Manager().Resolve(*this); r && !r->dead) {
        r->target = target;
        r->hasTarget = target != nullptr;
    }
    return *this;
}

}  // namespace engine
