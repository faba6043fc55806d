#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The manager of the current engine, if it has made one (a handle never creates it).
TweenManager* Manager() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Find<TweenManager>() : nullptr;
}

detail::TweenRecord* Live(const Tween& tween) {
    TweenManager* manager = Manager();
    detail::TweenRecord* r = manager ? manager->Resolve(tween) : nullptr;
    return r && !r->dead ? r : nullptr;
}

// Options that shape the timing are fixed once the tween plays or sits in a sequence.
bool TimingOpen(const detail::TweenRecord& r, const char* option) {
    if (!r.started && r.parent == detail::kNoSlot && r.delayElapsed == 0.0f) return true;
    Debug::LogWarningFormat("Tween: {} ignored: the tween has already started or is in a sequence", option);
    return false;
}

}  // namespace

bool Tween::IsActive() const {
    TweenManager* manager = Manager();
    return manager && manager->IsActive(*this);
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Live(*this)) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* r = Live(*this); r && TimingOpen(*r, "SetDelay")) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = Live(*this); r && TimingOpen(*r, "SetLoops")) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Read when the tween starts, so it may still change inside a sequence that has not reached it.
    if (auto* r = Live(*this)) {
        if (!r->started) r->relative = relative;
        else Debug::LogWarning("Tween: SetRelative ignored: the tween has already started");
    }
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto* r = Live(*this)) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* r = Live(*this)) r->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = Live(*this)) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Live(*this)) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenManager* manager = Manager()) manager->KillTween(*this, complete);
}

float Tween::Duration(bool includeLoops) const {
    const detail::TweenRecord* r = Live(*this);
    if (!r) return 0.0f;
    return includeLoops ? r->delay + r->FullDuration() : r->duration;
}

}  // namespace engine
