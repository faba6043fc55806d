#pragma once
// The main screen controller. The counters are kept current by the state store.
#include "core/MonoSingleton.h"

class ZuUi : public MonoSingleton<ZuUi> {
public:
    void UpdateGold(int gold);
    void UpdateHeart(int gold);
    void UpdateGem(int gold);
};
