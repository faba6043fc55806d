#pragma once
// The egg stand, the park's incubator. Its icon is the stand's whole face: a tap icon of the
// egg picture that opens the egg popup while the stand is empty, the countdown while an egg
// incubates (ActorIcon's Timer kind), and the hatch button once the hatch time has passed.
// The egg model sits on the stand as a child of it (ZuUi::CreateEgg). It never walks.
//
// The main screen controller may put an incubating egg back on the stand before or after the
// stand's own start step; both orders end with a countdown icon while an egg incubates.
//
//   {"type": "EggActor", "_yPos": 3.5}
#include "world/Actor.h"

class EggActor : public Actor {
public:
    static constexpr int kEggPrice = 10000;           // gold
    static constexpr int kIncubationSeconds = 43200;  // twelve hours of wall-clock time
    static constexpr const char* kIconName = "EggStandIcon";

    void Start() override;   // the countdown icon when an egg is on the stand, else the egg button
    void Update() override;  // FollowIcon only
    // The pool's icon, named kIconName while the stand holds it.
    void CreateIcon(eIconEvenyType iconType, eIconCurrency curType) override;
    // The empty stand's tap: opens the egg popup.
    void OnActionClickIcon() override;
};
