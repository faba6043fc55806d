/*
 * Pays jewels through an ad offer: the tap only opens the popup, the popup's callback leads to
 * AdReward, and the end of the picture flight leads to EndEvent. The held icon marks a visit as
 * unpaid.
 */
#include "world/OrcaActor.h"

#include "engine/core/TypeRegistry.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupAd.h"
#include "popups/PopupManager.h"
#include "world/ActorIcon.h"
#include "world/Visitor.h"

IDLEPARK_REGISTER_COMPONENT(OrcaActor, Actor) {}

void OrcaActor::OnEnable() {
    if (!_actorIcon) CreateIcon(eIconEvenyType::Click, eIconCurrency::Jewel);
}

void OrcaActor::Start() { CreateRotateTween(); }

void OrcaActor::Update() { FollowIcon(); }

void OrcaActor::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    visitor::CreateNamedIcon(*this, iconType, curType, kIconName);
}

void OrcaActor::CreateRotateTween() { _moveTweener = visitor::CreateBobTween(*this); }

void OrcaActor::OnActionClickIcon() {
    // After the payment the orca stays active while the pictures fly; with its icon gone, no
    // second offer can open.
    if (!_actorIcon) return;
    auto* popup = dynamic_cast<PopupAd*>(Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupAd));
    if (!popup) return;
    engine::Ref<OrcaActor> self(this);
    popup->Init([self] {
        if (OrcaActor* orca = self.Get()) orca->AdReward();
    });
}

void OrcaActor::AdReward() {
    ActorIcon* icon = _actorIcon.Get();
    if (!icon) return;  // paid already: a second reward for one visit pays nothing
    // Past the icon check, the payment comes first and SendPayment last, because SendPayment
    // clears the icon.
    GetPrice();
    ZuUi* ui = ZuUi::Instance();
    ui->OrcaSpawn();
    engine::Ref<OrcaActor> self(this);
    visitor::SendPayment(*this, *icon, ui->_trJewel.Get(), eIconCurrency::Jewel, [self] {
        if (OrcaActor* o = self.Get()) o->EndEvent();
    });
}

void OrcaActor::EndEvent() {
    ZuUi::Instance()->_orcaTimer = 0;
    gameObject()->SetActive(false);
}
