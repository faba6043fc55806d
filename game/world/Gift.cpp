/*
 * A tap pays at once and hands the icon back; the visit ends only when the coin flight has
 * finished.
 */
#include "world/Gift.h"

#include "engine/core/TypeRegistry.h"
#include "mainscreen/ZuUi.h"
#include "world/ActorIcon.h"
#include "world/Visitor.h"

IDLEPARK_REGISTER_COMPONENT(Gift, Actor) {}

void Gift::OnEnable() {
    // An icon still held from an unpaid visit is kept; after a payment the pointer is null, so a
    // new one is made.
    if (!_actorIcon) CreateIcon(eIconEvenyType::Click, eIconCurrency::Coin);
}

void Gift::Start() { CreateRotateTween(); }

void Gift::Update() { FollowIcon(); }

void Gift::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    visitor::CreateNamedIcon(*this, iconType, curType, kIconName);
}

void Gift::CreateRotateTween() { _moveTweener = visitor::CreateBobTween(*this); }

void Gift::OnActionClickIcon() {
    ActorIcon* icon = _actorIcon.Get();
    if (!icon) return;  // already paid this visit
    GetPrice();
    // The callback runs later, so it checks the Ref in case the gift is gone by then.
    engine::Ref<Gift> self(this);
    visitor::SendPayment(*this, *icon, ZuUi::Instance()->_trCoin.Get(), eIconCurrency::Coin, [self] {
        if (Gift* g = self.Get()) g->EndEvent();
    });
}

void Gift::EndEvent() {
    ZuUi::Instance()->_giftTimer = 0;
    gameObject()->SetActive(false);
}
