#pragma once
// The orca visitor. The main screen controller switches it on when its orca timer runs out; it
// bobs in its place with a jewel tap icon above it. A tap opens the advertisement offer
// (PopupAd); only a rewarded ad watched to its reward pays: `_getPrice` jewels at once, the
// arrival show (ZuUi::OrcaSpawn), five jewel pictures to the jewel counter and, after the
// fifth (0.5 s), the orca timer restarts and the orca goes away. Closing the offer, or an ad
// closed early or failed, leaves the orca waiting with its icon.
//
//   {"type": "OrcaActor", "_getPrice": 100, "_yPos": 4}
#include "engine/tween/Sequence.h"
#include "world/Actor.h"

class OrcaActor : public Actor {
public:
    engine::Sequence _moveTweener;  // the endless bob, made at the first appearance

    void OnEnable() override;  // a fresh jewel tap icon
    void Start() override;     // CreateRotateTween
    void Update() override;    // FollowIcon only
    // The pool's icon, named kIconName while the visitor holds it (back to the pool's key
    // "Icon" when it is given back).
    void CreateIcon(eIconEvenyType iconType, eIconCurrency curType) override;
    static constexpr const char* kIconName = "OrcaIcon";
    // Opens the offer; nothing is paid yet.
    void OnActionClickIcon() override;

    void CreateRotateTween();
    void MoveTween() {}
    // The payment after a watched ad; does nothing once the orca has been paid this visit.
    void AdReward();
    void EndEvent();
};
