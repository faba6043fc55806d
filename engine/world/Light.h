#pragma once
// A directional light: it shines along its object's forward axis (+z). The first active
// Light lights the world; without one, RenderSettings' light direction and colour are used.
//   {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "components": [{"type": "Light"}]}
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Light : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 1.0f;  // multiplies the colour

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
