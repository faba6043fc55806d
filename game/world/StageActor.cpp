/*
 * Plays an actor's show and, except for Special, gives it an automatic coin icon. Start prepares
 * the data, makes the icon, then picks the show by _eStage. The looping shows share PlayShow for
 * one run and then restart themselves; "Swim" is set once, with no routine behind it.
 */
#include "world/StageActor.h"

#include "core/ActorPool.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(StageActor, Actor) { t.Field("_eStage", &StageActor::_eStage); }

void StageActor::Start() {
    InitData();
    if (_eStage != eStage::Special) CreateIcon(eIconEvenyType::Auto, eIconCurrency::Coin);
    SetPlayStage();
}

void StageActor::Update() { FollowIcon(); }

void StageActor::SetPlayStage() {
    // The numbers of stage and routine differ in places: Stage_3 runs SetStage_6 ("Spin") and
    // Stage_6 runs SetStage_3 ("Jump"). Stage_5 and Stage_7 start nothing.
    switch (_eStage) {
        case eStage::Stage_1: StartCoroutine(SetStage_1()); break;
        case eStage::Stage_2: StartCoroutine(SetStage_2()); break;
        case eStage::Stage_3: StartCoroutine(SetStage_6()); break;
        case eStage::Stage_4: SetStage_4(); break;
        case eStage::Stage_6: StartCoroutine(SetStage_3()); break;
        case eStage::Stage_8: StartCoroutine(SetStage_8()); break;
        case eStage::Special: SetStage_4(); break;
        case eStage::Stage_5:
        case eStage::Stage_7: break;
    }
}

void StageActor::EndSpecial() { ActorPool::Instance()->ReturnObject(this); }

engine::Coroutine StageActor::PlayShow(const char* anim, float length) {
    SetAnim("Idle A");
    // The upper bound is left out, and each run draws anew: a draw of 7 makes a "Fear" cycle of 7
    // + 1 = 8 s.
    co_await engine::WaitForSeconds(float(engine::Random::Range(5, 13)));
    SetAnim(anim);
    co_await engine::WaitForSeconds(length);
}

// Each run ends by starting the next one on the actor.
engine::Coroutine StageActor::SetStage_1() {
    co_await PlayShow("Fear", 1.0f);
    StartCoroutine(SetStage_1());
}

engine::Coroutine StageActor::SetStage_2() {
    co_await PlayShow("Fly", 2.0f);
    StartCoroutine(SetStage_2());
}

engine::Coroutine StageActor::SetStage_3() {
    co_await PlayShow("Jump", 0.8f);
    StartCoroutine(SetStage_3());
}

void StageActor::SetStage_4() { SetAnim("Swim"); }

engine::Coroutine StageActor::SetStage_6() {
    co_await PlayShow("Spin", 3.0f);
    StartCoroutine(SetStage_6());
}

engine::Coroutine StageActor::SetStage_8() {
    co_await PlayShow("Mnuch", 0.8f);
    StartCoroutine(SetStage_8());
}
