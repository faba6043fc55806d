#pragma once
// Scene-wide look of the world: fog, ambient light, and the light used when no Light is
// active. One set per engine; game code switches fog with RenderSettings::Current().fog.
// A scene sets its values through a SceneRenderSettings component.
#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

struct RenderSettings {
    bool fog = false;
    Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStartDistance = 40.0f;  // world units from the camera where fog begins
    float fogEndDistance = 120.0f;   // where it hides everything
    float ambientIntensity = 0.45f;  // 0..1: how much of an object's colour shows unlit
    glm::vec3 lightDirection{-0.4f, -1.0f, -0.3f};  // the way light travels, when no Light is active
    Color lightColor = Color::White();

    // The settings of the current engine.
    static RenderSettings& Current();
};

}  // namespace engine
