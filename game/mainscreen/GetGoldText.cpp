#include "mainscreen/GetGoldText.h"

#include "core/TextPool.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

IDLEPARK_REGISTER_COMPONENT(GetGoldText, engine::Behaviour) {
    t.Field("_imgIcon", &GetGoldText::_imgIcon);
    t.Field("_txtExplane", &GetGoldText::_txtExplane);
    t.Field("_duration", &GetGoldText::_duration);
}

void GetGoldText::Init() {
    _timer = 0;
    if (_duration == 0) _duration = 1;
}

void GetGoldText::ChangeIcon(const std::string& picture) {
    if (_imgIcon) _imgIcon->sprite = picture;
}

void GetGoldText::Update() {
    if (_duration == -1) return;
    _timer += engine::Time::deltaTime();
    if (_timer < _duration) return;
    transform()->SetParent(nullptr);
    TextPool::Instance()->ReturnObject(this);
    // A rise still running would move the copy after its next rental: finish it now (its
    // completion hands back an idle copy, which the pool ignores).
    engine::DOKill(transform(), true);
}
