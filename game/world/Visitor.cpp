#include "world/Visitor.h"

#include "core/IconPool.h"
#include "engine/tween/Tweens.h"
#include "mainscreen/ZuUi.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"

namespace visitor {

// The height is read once and both legs aim at absolute values, so from y = 4 the visitor moves to
// 5 and back to 4 without drifting over the loops.
engine::Sequence CreateBobTween(Actor& visitor) {
    engine::Transform* t = visitor.transform();
    const float y = t->position().y;
    engine::Sequence bob = engine::DOSequence();
    bob.Append(engine::DOMoveY(t, y + 1.0f, 2.0f).SetEase(engine::Ease::Linear))
        .Append(engine::DOMoveY(t, y, 2.0f).SetEase(engine::Ease::Linear))
        .SetTarget(&visitor);
    bob.SetLoops(-1);
    return bob;
}

void CreateNamedIcon(Actor& visitor, eIconEvenyType iconType, eIconCurrency curType, const char* name) {
    // The qualified call skips virtual dispatch; a plain call would enter the visitor's override,
    // which calls this function again without end.
    visitor.Actor::CreateIcon(iconType, curType);
    if (visitor._icon) visitor._icon->name = name;
}

void SendPayment(Actor& visitor, ActorIcon& icon, engine::Transform* counter, eIconCurrency currency,
                 std::function<void()> done) {
    // Both ends are copied before the icon returns to the pool.
    const glm::vec3 from = icon.transform()->position();
    const glm::vec3 to = counter ? counter->position() : from;
    visitor.StartCoroutine(ZuUi::Instance()->SwingEffect(5, from, to, "Coin", currency, std::move(done)));
    icon.gameObject()->name = "Icon";  // the pool's key
    IconPool::Instance()->ReturnObject(&icon);
    // Clearing the pointers blocks a second payment and lets the next OnEnable make a new icon.
    visitor._actorIcon = nullptr;
    visitor._icon = nullptr;
}

}  // namespace visitor
