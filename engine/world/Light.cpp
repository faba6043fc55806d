/*
 * Enters the light in the world's list while it is enabled; the list's order decides which light
 * Contribute uses, so re-enabling a light moves it to the end.
 */
#include "engine/world/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/WorldService.h"

namespace engine {

void Light::OnEnable() { Engine::Current().Get<WorldService>().lights.Add(*this); }

void Light::OnDisable() {
    if (auto* world = Engine::Current().Find<WorldService>()) world->lights.Remove(*this);
}

IDLEPARK_REGISTER_COMPONENT(Light, Behaviour) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
}

}  // namespace engine
