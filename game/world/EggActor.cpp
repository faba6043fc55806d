#include "world/EggActor.h"

#include "engine/core/TypeRegistry.h"
#include "mainscreen/ZuUi.h"
#include "world/ActorIcon.h"

IDLEPARK_REGISTER_COMPONENT(EggActor, Actor) {}

void EggActor::Start() {
    if (ZuUi::Instance()->_eggModel) {
        if (_actorIcon) _actorIcon->Init(eIconEvenyType::Timer, eIconCurrency::Egg, {}, {}, 0);
        else CreateIcon(eIconEvenyType::Timer, eIconCurrency::Egg);
    } else {
        CreateIcon(eIconEvenyType::Click, eIconCurrency::Egg);
    }
}

void EggActor::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    Actor::CreateIcon(iconType, curType);
    // The stand keeps its icon for good (it is never given back to the pool), so it can carry
    // a name of its own for scripts to find it by.
    if (_icon) _icon->name = kIconName;
}

void EggActor::Update() { FollowIcon(); }

void EggActor::OnActionClickIcon() { ZuUi::Instance()->OnClickPopupEgg(); }
