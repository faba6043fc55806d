#pragma once
// Marks an object as a body. There is no simulation: game code only asks whether an object
// has one, and a query hit names the Rigidbody of the collider it hit (RaycastHit::rigidbody).
#include "engine/core/Component.h"

namespace engine {

class Rigidbody : public Component {};

}  // namespace engine
