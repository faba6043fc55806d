/*
 * Keeps one moment as date-time text in the preference store and tells how far away it is. Both
 * save methods and minusTimer write through Store, so what they leave is in whole seconds.
 * GetEggSpendTime and minusTimer read through GetEggTime and then StoredMoment, so an absent or
 * unreadable text counts as the current time.
 */
#include "data/ZuTimer.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"

using engine::DateTime;

IDLEPARK_REGISTER_COMPONENT(ZuTimer, engine::Behaviour) {}

namespace {
constexpr const char* kKey = "EggTimer";

void Store(DateTime moment) { engine::Prefs::SetString(kKey, moment.TruncatedToSecond().ToString()); }

// The stored moment; a text that is not a date counts as absent (now), with a warning.
DateTime StoredMoment(const std::string& text) {
    if (auto d = DateTime::Parse(text)) return *d;
    engine::Debug::LogWarning("Saved \"EggTimer\" is not a date (" + text + "); taken as now");
    return engine::Clock::Now().TruncatedToSecond();
}
}  // namespace

void ZuTimer::SaveEggSecondTime(int day) { Store(engine::Clock::Now().AddSeconds(day)); }

void ZuTimer::SaveEggDayTime(int day) { Store(engine::Clock::Now().AddDays(day)); }

std::string ZuTimer::GetEggTime() {
    return engine::Prefs::GetString(kKey, engine::Clock::Now().ToString());
}

int ZuTimer::GetEggSpendTime() {
    DateTime now = engine::Clock::Now();
    DateTime t = StoredMoment(GetEggTime());
    return int((t.Micros() - now.Micros()) / DateTime::kMicrosPerSecond);  // cut towards zero
}

// With 10 minutes left, a `time` of 3 leaves 7; a negative `time` moves the moment later.
void ZuTimer::minusTimer(int time) { Store(StoredMoment(GetEggTime()).AddMinutes(-time)); }
