/*
 * Runs one visit of an actor that pays jewels for a watched advertisement. Enabling it gives it a
 * tap icon, Start sets the bob going and Update calls FollowIcon. A tap only opens the popup and
 * leaves AdReward with it as a callback; AdReward pays, hands the icon back and starts the picture
 * flight, whose end calls EndEvent. The held icon marks a visit as unpaid.
 */
#include "world/OrcaActor.h"

#include "core/IconPool.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupAd.h"
#include "popups/PopupManager.h"
#include "world/ActorIcon.h"

IDLEPARK_REGISTER_COMPONENT(OrcaActor, Actor) {}

void OrcaActor::OnEnable() {
    if (!_actorIcon) CreateIcon(eIconEvenyType::Click, eIconCurrency::Jewel);
}

void OrcaActor::Start() { CreateRotateTween(); }

void OrcaActor::Update() { FollowIcon(); }

void OrcaActor::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    Actor::CreateIcon(iconType, curType);
    if (_icon) _icon->name = kIconName;
}

void OrcaActor::CreateRotateTween() {
    engine::Transform* t = transform();
    // Read once, so each loop comes back to the same height: from 4 up to 5 and back to 4.
    const float y = t->position().y;
    _moveTweener = engine::DOSequence();
    _moveTweener.Append(engine::DOMoveY(t, y + 1.0f, 2.0f).SetEase(engine::Ease::Linear))
        .Append(engine::DOMoveY(t, y, 2.0f).SetEase(engine::Ease::Linear))
        .SetTarget(this);
    _moveTweener.SetLoops(-1);
}

void OrcaActor::OnActionClickIcon() {
    if (!_actorIcon) return;
    auto* popup = dynamic_cast<PopupAd*>(Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupAd));
    if (!popup) return;
    // The callback can run much later, so it holds a Ref and checks that the orca is still there.
    engine::Ref<OrcaActor> self(this);
    popup->Init([self] {
        if (OrcaActor* orca = self.Get()) orca->AdReward();
    });
}

void OrcaActor::AdReward() {
    ActorIcon* icon = _actorIcon.Get();
    if (!icon) return;  // paid already: a second reward for one visit pays nothing
    GetPrice();
    ZuUi* ui = ZuUi::Instance();
    ui->OrcaSpawn();
    const glm::vec3 from = icon->transform()->position();
    const glm::vec3 to = ui->_trJewel ? ui->_trJewel->position() : from;
    engine::Ref<OrcaActor> self(this);
    StartCoroutine(ui->SwingEffect(5, from, to, "Coin", eIconCurrency::Jewel, [self] {
        if (OrcaActor* o = self.Get()) o->EndEvent();
    }));
    icon->gameObject()->name = "Icon";  // the pool's key
    IconPool::Instance()->ReturnObject(icon);
    // Clearing both lets the next OnEnable make a new icon.
    _actorIcon = nullptr;
    _icon = nullptr;
}

void OrcaActor::EndEvent() {
    ZuUi::Instance()->_orcaTimer = 0;
    gameObject()->SetActive(false);
}
