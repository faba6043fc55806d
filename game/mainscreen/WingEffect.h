#pragma once
// A homing currency picture: it leaves its start sideways, turns towards its target at a
// limited rate and flies on at a constant speed until it is within 20 units of the target
// (measured in x and y), then goes back to the effect pool. Sits next to the VfxEffect of the
// "Coin" template; ZuUi::SwingEffect launches it. Positions are those of the currency-effect
// layer's world space (screen pixels).
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class WingEffect : public engine::Behaviour {
public:
    float _moveSpeed = 0;    // units per second
    float _angle = 0;        // turning speed in degrees per second; 0 or less flies straight
    float _homingTime = 0;   // seconds spent homing over the object's whole life
    bool _update = false;    // flying
    engine::Ref<engine::Image> _imgIcon;
    glm::vec3 _trEndPos{0.0f};

    // Keeps the own node.
    void Awake() override;
    // Starts a flight from `pos` to `endPos`, turned 50 to 100 degrees to the left or right.
    void Init(const glm::vec3& pos, const glm::vec3& endPos);
    void ChangeIcon(const std::string& picture);
    // Stops and hands the copy back to the effect pool.
    void EndFx();
    float GetHomingAngle() const { return _angle; }
    void Update() override;

private:
    engine::Ref<engine::Transform> _tr;
};
