#pragma once
// A habitat's showcase animal: it stands in its fixed place, plays its show (an idle pause of
// 5 to 12 whole seconds, then the stage's animation, over and over) and carries the stage's
// automatic income icon, the gauge that pays TotalGetData(_idx) gold each period. A Special
// one shows no icon and plays "Swim" once. It never walks.
//
//   {"type": "StageActor", "_idx": 1, "_eStage": 1}
#include "world/Actor.h"
#include "world/GameEnums.h"

class StageActor : public Actor {
public:
    eStage _eStage = eStage::Stage_1;

    void Start() override;   // InitData; the income icon unless Special; SetPlayStage
    void Update() override;  // FollowIcon only

    // Starts the show of _eStage: a looping routine, one animation, or nothing.
    void SetPlayStage();
    // Gives this actor back to the actor pool.
    void EndSpecial();

    engine::Coroutine SetStage_1();  // "Fear", 1 s
    engine::Coroutine SetStage_2();  // "Fly", 2 s
    engine::Coroutine SetStage_3();  // "Jump", 0.8 s
    void SetStage_4();               // "Swim", once
    engine::Coroutine SetStage_6();  // "Spin", 3 s
    engine::Coroutine SetStage_8();  // "Mnuch", 0.8 s

private:
    // One run of a looping show: "Idle A" for 5..12 whole seconds, then `anim` for `length` s.
    engine::Coroutine PlayShow(const char* anim, float length);
};
