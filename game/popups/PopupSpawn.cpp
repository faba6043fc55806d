/*
 * Makes an empty behaviour known to the type registry, without fields.
 */
#include "popups/PopupSpawn.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupSpawn, engine::Behaviour) {}

void PopupSpawn::Start() {}

void PopupSpawn::Update() {}
