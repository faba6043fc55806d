#pragma once
// The gift box visitor. The main screen controller switches it on when its gift timer runs
// out; it bobs in its place with a gold tap icon above it. A tap pays `_getPrice` gold at
// once, sends five gold pictures to the gold counter and, after the fifth (0.5 s), restarts
// the controller's gift timer and switches the gift off.
//
//   {"type": "Gift", "_getPrice": 100, "_yPos": 3}
#include "engine/tween/Sequence.h"
#include "world/Actor.h"

class Gift : public Actor {
public:
    engine::Sequence _moveTweener;  // the endless bob, made at the first appearance

    void OnEnable() override;  // a fresh gold tap icon
    void Start() override;     // CreateRotateTween
    void Update() override;    // FollowIcon only
    // The pool's icon, named kIconName while the visitor holds it (back to the pool's key
    // "Icon" when it is given back).
    void CreateIcon(eIconEvenyType iconType, eIconCurrency curType) override;
    static constexpr const char* kIconName = "GiftIcon";
    void OnActionClickIcon() override;

    // Up one unit over 2 s and back over 2 s, linear, for ever.
    void CreateRotateTween();
    void MoveTween() {}
    // The end of a visit: the gift timer starts again from 0 and the gift goes away.
    void EndEvent();
};
