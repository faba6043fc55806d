/*
 * Exposes three fields to set-up data; Init leaves them as they were set.
 */
#include "popups/CellSpawn.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(CellSpawn, engine::Behaviour) {
    t.Field("_idx", &CellSpawn::_idx);
    t.Field("_imgIcon", &CellSpawn::_imgIcon);
    t.Field("_price", &CellSpawn::_price);
}

void CellSpawn::Init() {}
