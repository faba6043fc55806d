#pragma once
// The egg's hatch moment, stored as local date-time text under "EggTimer". Because the moment
// is stored (not a running count), incubation goes on while the game is closed.
#include <string>

#include "core/MonoSingleton.h"

class ZuTimer : public MonoSingleton<ZuTimer> {
public:
    const std::string DAILY_BONUS;

    // Stores now + `day` seconds (the argument counts seconds), fractions dropped.
    void SaveEggSecondTime(int day);
    // Stores now + `day` days.
    void SaveEggDayTime(int day);
    // The stored text, or now as text when nothing is stored.
    std::string GetEggTime();
    // Whole seconds from now to the stored moment, cut towards zero; negative once it passed.
    int GetEggSpendTime();
    // Moves the stored moment `time` minutes earlier (now when nothing is stored).
    void minusTimer(int time);
};
