#pragma once
// A one-shot effect (a particle burst, a flying currency picture), rented from the effect pool
// under its template's name. It goes back to the pool when its lifetime runs out.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class VfxEffect : public engine::Behaviour {
public:
    float _duration = 1;  // lifetime in seconds; -1 never ends by itself
    float _timer = 0;     // seconds since Init
    std::string _sound;

    // Restarts the lifetime; a lifetime of 0 becomes 1 s.
    void Init();
    // Turns the object so that its forward axis points along `normal` (local rotation).
    void SetRotEffect(const glm::vec3& normal);
    void Update() override;
};
