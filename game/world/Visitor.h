#pragma once
// What the park's visitors (the gift box and the orca) share: they stay in one place and bob,
// carry a pooled tap icon under a name of their own, and on payment send the icon's currency
// flying to its counter before they leave.
#include <functional>

#include "engine/tween/Sequence.h"
#include "world/GameEnums.h"

class Actor;
class ActorIcon;

namespace engine {
class Transform;
}  // namespace engine

namespace visitor {

// Up one unit over 2 s and back over 2 s from the visitor's current height, linear, for ever;
// the sequence lives as long as the visitor.
engine::Sequence CreateBobTween(Actor& visitor);

// The base actor's pooled icon, named `name` while the visitor holds it (scripts find it so).
void CreateNamedIcon(Actor& visitor, eIconEvenyType iconType, eIconCurrency curType, const char* name);

// The end of a paid visit: five pictures of `currency` fly from the icon to `counter` (to the
// icon's own place when there is none), started on the visitor, and `done` runs after the
// fifth. The icon goes back to the pool under its key "Icon" and the visitor drops it.
void SendPayment(Actor& visitor, ActorIcon& icon, engine::Transform* counter, eIconCurrency currency,
                 std::function<void()> done);

}  // namespace visitor
