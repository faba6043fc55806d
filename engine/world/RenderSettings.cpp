/*
 * Reaches the settings through the current engine's WorldService, which owns them.
 */
#include "engine/world/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/world/WorldService.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return Engine::Current().Get<WorldService>().settings(); }

}  // namespace engine
