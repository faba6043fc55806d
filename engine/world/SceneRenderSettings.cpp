/*
 * Copies its fields over the engine's shared settings once, in Awake, so changing a field
 * afterwards does not alter the world. If several of these components wake, the last one wins. The
 * fallback light's direction and colour are left as they were.
 */
#include "engine/world/SceneRenderSettings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/world/RenderSettings.h"

namespace engine {

void SceneRenderSettings::Awake() {
    RenderSettings& s = RenderSettings::Current();
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogStartDistance = fogStartDistance;
    s.fogEndDistance = fogEndDistance;
    s.ambientIntensity = ambientIntensity;
}

IDLEPARK_REGISTER_COMPONENT(SceneRenderSettings, Behaviour) {
    t.Field("fog", &SceneRenderSettings::fog);
    t.Field("fogColor", &SceneRenderSettings::fogColor);
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    t.Field("ambientIntensity", &SceneRenderSettings::ambientIntensity);
}

}  // namespace engine
