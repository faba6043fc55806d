#pragma once
// A scene's render settings as set-up data; copied into RenderSettings::Current() when the
// object wakes. Later changes to RenderSettings (a popup turning fog off) are not undone.
//   {"type": "SceneRenderSettings", "fog": true, "fogColor": "#DDEEFF",
//    "fogStartDistance": 60, "fogEndDistance": 180, "ambientIntensity": 0.5}
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class SceneRenderSettings : public Behaviour {
public:
    bool fog = false;
    Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 120.0f;
    float ambientIntensity = 0.45f;

    void Awake() override;
};

}  // namespace engine
