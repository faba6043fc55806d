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

void EggActor::Update() { FollowIcon(); }

void EggActor::OnActionClickIcon() { ZuUi::Instance()->OnClickPopupEgg(); }
