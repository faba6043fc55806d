#pragma once
// The badges on the main screen's buttons: Build's while some row of the build popup offers an
// upgrade the balances pay now, Shop's while the day's free draw is offered. Build's is worked
// out again only when the state store has saved a change (ZuData::_revision: a balance, a
// level, the newest stage), never by scanning the rows every frame; Shop's also once a second,
// as the free draw comes back at midnight.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ZuBadges : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _buildBadge;
    engine::Ref<engine::GameObject> _shopBadge;

    void Start() override;
    void Update() override;

    // Whether any row of the build popup has an upgrade the balances pay now.
    static bool AnyBuildRowPayable();
    // Whether the shop offers the day's free draw now.
    static bool FreeDrawOffered();

    // How many times Build's badge was worked out (tests: it follows changes, not frames).
    int buildChecks() const { return buildChecks_; }

private:
    void CheckBuild();
    void CheckShop();

    unsigned seen_ = 0;
    float shopLeft_ = 0;
    int buildChecks_ = 0;
};
