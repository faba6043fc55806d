#pragma once
// A creature of the park. The base class is an ordinary animal: it idles, walks to a random
// walk point of its stage, idles again, turns away from walls (layer 9) and stops for bodies
// on layer 10, and keeps its icon above itself on the screen. When the icon is tapped it pays
// its reward; an automatic icon fills over time and pays the stage's income.
//
// Derived creatures (the showcase animals, the egg stand, the visitors) override Start,
// Update and OnActionClickIcon and reuse the icon, price and payment machinery.
//
// Template set-up (assets/templates/animals/Animal_<stage>_<kind>.json):
//   {"type": "Actor", "_moveSpeed": 3, "_getPrice": 100, "_yPos": 4, "_rigidBody": "@Animal_0_0"}
//   {"type": "Rigidbody"}        (without one the actor never probes for walls or bodies)
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "world/GameEnums.h"

class ActorIcon;

namespace engine {
class Animator;
class Rigidbody;
class Slider;
class Text;
}  // namespace engine

enum class eActorState { Idle = 0, Run = 1, Eat = 2, Swim = 3, None = 4 };
enum class eAiState { Basic = 0 };

// Marker for objects that take animation events; it has no operations.
class IAniEventReceiver {
public:
    virtual ~IAniEventReceiver() = default;
};

// Holds the receivers of animation events. Nothing registers receivers or sends events yet.
class AniEventSender : public engine::Behaviour {
public:
    std::vector<IAniEventReceiver*> _reveiver;
    void AddReceiver(IAniEventReceiver* receiver);  // once per receiver
};

// An empty behaviour kept for scene set-ups that name it.
class ZuActor : public engine::Behaviour {};

class Actor : public engine::Behaviour, public IAniEventReceiver {
public:
    static inline int _wallMask = 1 << 9;     // walls: the wall probe drops the target
    static inline int _playerMask = 1 << 10;  // bodies: a walking actor stops for them

    eActorState _eActorState = eActorState::None;
    eAiState _eAiState = eAiState::Basic;
    int _idx = 0;           // stage whose income an automatic icon pays; the kind's stage
    int _chaidx = 0;        // kind index within its stage
    float _moveSpeed = 0;   // world units per second
    engine::Ref<AniEventSender> _aniEventSender;
    engine::Ref<engine::Animator> _anim;           // found on the object or its children when empty
    engine::Ref<engine::Rigidbody> _rigidBody;     // only its presence matters
    glm::vec3 _direction{0.0f};                    // last walking direction, unit length
    glm::vec3 _ranMovePos{0.0f};
    engine::Ref<engine::Transform> _trTarget;      // the walk point it walks to
    int _moveIdx = 0;                              // the stage whose walk points it uses
    engine::Ref<engine::GameObject> _icon;         // the icon object kept above it
    float _yPos = 4;                               // icon anchor height above the actor, world units
    float _getTimer = 0;                           // seconds towards the next automatic payment
    float _maxGetTimer = 5;                        // seconds per automatic payment
    engine::Ref<engine::GameObject> _objPos;
    engine::Ref<ActorIcon> _actorIcon;             // the icon rented from the icon pool, or empty
    int _getPrice = 100;                           // base reward of a tapped icon
    bool _isClickIcon = false;                     // from a tap until the icon is given back
    engine::Ref<engine::Text> _txtStageGetCoin;

    void Start() override;   // InitData, then Idle
    void Update() override;  // FollowIcon, MoveActor, CheckWall, SearchEnemy

    void InitData();
    void SetActorState(eActorState type);
    void SetMove();
    virtual void SetAnim(std::string_view name);
    virtual void MoveActor();
    void SearchEnemy();
    void NextPosSearch(float distace);
    void CheckWall();
    virtual void FollowIcon();

    // Rents an icon from the icon pool under "Icon", puts it on the main screen's icon layer
    // and binds its actions to this actor.
    virtual void CreateIcon(eIconEvenyType iconType, eIconCurrency curType);
    // The automatic icon's step, every frame: fills the gauge and pays TotalGetData(_idx) gold
    // once the period is full (the overshoot is dropped).
    virtual void OnActionAutoIcon(engine::Slider* sld);
    // The tap handler: pays, floats the amount, bursts the icon and gives it back 0.5 s later.
    // A second tap before then is ignored.
    virtual void OnActionClickIcon();
    // Pays the reward of the current icon's currency.
    void GetPrice();
    // Hearts of a heart icon: P x S x 0.1 + P, S the animal levels of the stages reached.
    int HeartPrice() const;

    engine::Coroutine SetIdle();
    engine::Coroutine EndClick();

    // The walk points of a stage (the builder's), or nullptr when the stage has none.
    static const std::vector<engine::Ref<engine::Transform>>* WalkPoints(int stage);
};
