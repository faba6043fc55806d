/*
 * Runs a bobbing gift that pays once each time it is enabled. OnEnable rents a coin icon, a tap
 * pays and gives it back, and EndEvent hides the gift when the coin effect calls back.
 */
#include "world/Gift.h"

#include "core/IconPool.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "mainscreen/ZuUi.h"
#include "world/ActorIcon.h"

IDLEPARK_REGISTER_COMPONENT(Gift, Actor) {}

void Gift::OnEnable() {
    if (!_actorIcon) CreateIcon(eIconEvenyType::Click, eIconCurrency::Coin);
}

void Gift::Start() { CreateRotateTween(); }

void Gift::Update() { FollowIcon(); }

void Gift::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    Actor::CreateIcon(iconType, curType);
    if (_icon) _icon->name = kIconName;
}

void Gift::CreateRotateTween() {
    engine::Transform* t = transform();
    const float y = t->position().y;
    _moveTweener = engine::DOSequence();
    // Both heights are absolute, so endless loops do not drift: from y 2 it rises to 3 and
    // returns, four seconds a loop.
    _moveTweener.Append(engine::DOMoveY(t, y + 1.0f, 2.0f).SetEase(engine::Ease::Linear))
        .Append(engine::DOMoveY(t, y, 2.0f).SetEase(engine::Ease::Linear))
        .SetTarget(this);
    _moveTweener.SetLoops(-1);
}

void Gift::OnActionClickIcon() {
    ActorIcon* icon = _actorIcon.Get();
    if (!icon) return;  // already paid this visit
    GetPrice();
    ZuUi* ui = ZuUi::Instance();
    // Read while the gift still holds the icon, before the pool takes it back.
    const glm::vec3 from = icon->transform()->position();
    const glm::vec3 to = ui->_trCoin ? ui->_trCoin->position() : from;
    engine::Ref<Gift> self(this);
    StartCoroutine(ui->SwingEffect(5, from, to, "Coin", eIconCurrency::Coin, [self] {
        if (Gift* g = self.Get()) g->EndEvent();
    }));
    icon->gameObject()->name = "Icon";  // the pool's key
    IconPool::Instance()->ReturnObject(icon);
    // Clearing this blocks a second payment and lets the next OnEnable rent a new icon.
    _actorIcon = nullptr;
    _icon = nullptr;
}

void Gift::EndEvent() {
    ZuUi::Instance()->_giftTimer = 0;
    gameObject()->SetActive(false);
}
