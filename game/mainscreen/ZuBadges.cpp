/*
 * Keeps two badge objects in step with the game's state. Start checks both once; after that Update
 * compares the store's revision with the one last seen and checks both again on a change, while a
 * countdown in unscaled time brings the shop check round every second. An object is switched only
 * when its state differs from the wanted one.
 */
#include "mainscreen/ZuBadges.h"

#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "text/Utils.h"
#include "world/CellHabitat.h"

IDLEPARK_REGISTER_COMPONENT(ZuBadges, engine::Behaviour) {
    t.Field("_buildBadge", &ZuBadges::_buildBadge);
    t.Field("_shopBadge", &ZuBadges::_shopBadge);
}

namespace {
constexpr int kStageCount = 8;
constexpr float kShopCheckSeconds = 1;
}  // namespace

bool ZuBadges::AnyBuildRowPayable() {
    for (int s = 0; s < kStageCount; ++s)
        if (CellHabitat::HasPayableUpgrade(s)) return true;
    return false;
}

bool ZuBadges::FreeDrawOffered() { return Utils::IsDifferentDay(ZuData::Instance()->lastRecvDailyBonusDateTime); }

void ZuBadges::Start() {
    // The date of the last free draw is read here as the shop reads it (reading writes nothing).
    ZuData::Instance()->LoadLastDailyBonusDate();
    CheckBuild();
    CheckShop();
}

void ZuBadges::Update() {
    const bool changed = ZuData::Instance()->_revision != seen_;
    if (changed) CheckBuild();
    shopLeft_ -= engine::Time::unscaledDeltaTime();
    if (changed || shopLeft_ <= 0) CheckShop();
}

void ZuBadges::CheckBuild() {
    // Taken before the rows are scanned, so a revision that moves during the scan still differs at
    // the next Update.
    seen_ = ZuData::Instance()->_revision;
    ++buildChecks_;
    const bool on = AnyBuildRowPayable();
    if (_buildBadge && _buildBadge->activeSelf() != on) _buildBadge->SetActive(on);
}

void ZuBadges::CheckShop() {
    shopLeft_ = kShopCheckSeconds;
    const bool on = FreeDrawOffered();
    if (_shopBadge && _shopBadge->activeSelf() != on) _shopBadge->SetActive(on);
}
