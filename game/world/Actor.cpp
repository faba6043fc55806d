/*
 * Walks an actor between the walk points of a stage, with idle pauses between walks, and runs the
 * icon above it that pays out currency. Each frame Update places the icon, takes a step, probes
 * for obstacles and then settles the target; arriving or meeting a body leads to Idle, whose
 * coroutine later drops the target and sets Run again. The state and the target handle are what
 * these steps share: an empty target during Run means a new point has to be drawn. The icon side
 * starts with CreateIcon, which rents a pooled icon and hands it two callbacks, one for timed gold
 * and one for a tap; a tap pays, shows the amount and gives the icon back after a short hold.
 */
#include "world/Actor.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/IconPool.h"
#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ray.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "mainscreen/ZuUi.h"
#include "sound/SoundManager.h"
#include "text/Util.h"
#include "world/ActorIcon.h"
#include "world/ZuBuild.h"

IDLEPARK_REGISTER_COMPONENT(AniEventSender, engine::Behaviour) {}
IDLEPARK_REGISTER_COMPONENT(ZuActor, engine::Behaviour) {}

// The icon handles _icon and _actorIcon are not registered here; CreateIcon fills them at run time
// and EndClick empties them.
IDLEPARK_REGISTER_COMPONENT(Actor, engine::Behaviour) {
    t.Field("_eActorState", &Actor::_eActorState);
    t.Field("_idx", &Actor::_idx);
    t.Field("_chaidx", &Actor::_chaidx);
    t.Field("_moveSpeed", &Actor::_moveSpeed);
    t.Field("_aniEventSender", &Actor::_aniEventSender);
    t.Field("_anim", &Actor::_anim);
    t.Field("_rigidBody", &Actor::_rigidBody);
    t.Field("_direction", &Actor::_direction);
    t.Field("_trTarget", &Actor::_trTarget);
    t.Field("_moveIdx", &Actor::_moveIdx);
    t.Field("_yPos", &Actor::_yPos);
    t.Field("_getTimer", &Actor::_getTimer);
    t.Field("_maxGetTimer", &Actor::_maxGetTimer);
    t.Field("_objPos", &Actor::_objPos);
    t.Field("_getPrice", &Actor::_getPrice);
    t.Field("_isClickIcon", &Actor::_isClickIcon);
    t.Field("_txtStageGetCoin", &Actor::_txtStageGetCoin);
}

namespace {

constexpr float kProbeLift = 1.0f;       // the probes start this far above the actor's feet
constexpr float kWallReach = 3.0f;
// Centred 1 above the feet, a sphere of radius 1 reaches down exactly to foot level.
constexpr float kBodyRadius = 1.0f;
constexpr float kBodyReach = 5.0f;
constexpr float kTurnRate = 10.0f;       // rotation lerp factor per second
constexpr float kClickHold = 0.5f;       // seconds a tapped icon stays before it is given back

// The rotation that looks along the unit vector `d` with +y up; straight up or down keeps
// the current facing, as there is no heading to take.
glm::quat LookRotation(const glm::vec3& d, const glm::quat& current) {
    // With no horizontal part, the cross product of up and `d` vanishes, so a look rotation would
    // have no usable right axis.
    if (std::abs(d.x) < 1e-6f && std::abs(d.z) < 1e-6f) return current;
    return glm::quatLookAtLH(d, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Linear quaternion interpolation along the shorter way, normalised; t is clamped to 0..1.
glm::quat LerpRotation(const glm::quat& a, glm::quat b, float t) {
    t = engine::Mathf::Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping `b` also keeps the blend from
    // passing near zero length, which could not be normalised.
    if (glm::dot(a, b) < 0.0f) b = -b;
    glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(q);
}

}  // namespace

// Adding a receiver that is already listed changes nothing, so the list holds it once, at the
// place of its first add.
void AniEventSender::AddReceiver(IAniEventReceiver* receiver) {
    if (std::find(_reveiver.begin(), _reveiver.end(), receiver) == _reveiver.end()) _reveiver.push_back(receiver);
}

// Lifecycle ----------------------------------------------------------------------------------------

void Actor::Start() {
    InitData();
    SetActorState(eActorState::Idle);
}

// The order matters: CheckWall may drop the target or leave Run, and SearchEnemy, coming last,
// reacts in the same frame. A point drawn there is first walked towards in the next frame. The
// icon is placed from the position before this frame's step.
void Actor::Update() {
    // The wall probe and the walk read these handles after the icon is placed: ask for them now.
    _rigidBody.Prefetch();
    _trTarget.Prefetch();
    FollowIcon();
    MoveActor();
    CheckWall();
    SearchEnemy();
}

void Actor::InitData() {
    // An animator that is already set is kept; the children are searched just for an empty handle.
    if (!_anim) _anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
}

// Asking for the state already held does nothing, so repeated requests for Idle while idling do
// not start a second waiting coroutine.
void Actor::SetActorState(eActorState type) {
    if (type == _eActorState) return;
    _eActorState = type;
    if (type == eActorState::Run) SetMove();
    else if (type == eActorState::Idle) StartCoroutine(SetIdle());
}

void Actor::SetMove() { SetAnim("Run"); }

void Actor::SetAnim(std::string_view name) {
    if (name.empty()) return;
    // A missing animator is logged and nothing more: the state change that asked for the animation
    // still stands.
    if (engine::Animator* anim = _anim.Get()) anim->Play(name);
    else engine::Debug::LogError("애니메니션 컴포넌트 추가 하세요");
}

engine::Coroutine Actor::SetIdle() {
    SetAnim("Idle A");
    co_await engine::WaitForSeconds(engine::Random::Range(2.0f, 7.0f));
    // Dropping the old target makes SearchEnemy draw a new point once the actor runs; otherwise it
    // would still be at the one it reached and idle again.
    _trTarget = nullptr;
    if (_eActorState != eActorState::Run) {
        _eActorState = eActorState::Run;
        SetMove();
    }
}

// Walking ------------------------------------------------------------------------------------------

const std::vector<engine::Ref<engine::Transform>>* Actor::WalkPoints(int stage) {
    Builder* builder = ZuBuild::Instance()->GetBuilder(stage);
    if (!builder || builder->_pos.empty()) return nullptr;
    return &builder->_pos;
}

void Actor::SearchEnemy() {
    if (_eActorState != eActorState::Run) return;
    engine::Transform* target = _trTarget.Get();
    if (!target) {
        const auto* points = WalkPoints(_moveIdx);
        if (!points) {
            // Nowhere to walk: stand and try again after the next idle.
            engine::Debug::LogWarning(gameObject()->name + ": stage " + std::to_string(_moveIdx) +
                                      " has no walk points; the actor idles");
            // Idling spaces out the retries: the lookup and its warning come back after the 2 to 7
            // second wait, not on every frame.
            SetActorState(eActorState::Idle);
            return;
        }
        _trTarget = (*points)[size_t(engine::Random::Range(0, int(points->size())))];
        return;
    }
    glm::vec3 a = transform()->position();
    glm::vec3 b = target->position();
    // Height is left out, so a point above or below the actor's origin still counts as reached.
    a.y = 0.0f;
    b.y = 0.0f;
    NextPosSearch(glm::distance(a, b));
}

void Actor::NextPosSearch(float distace) {
    // The margin is drawn anew on each call: within 1 unit the actor has arrived, beyond 2 it has
    // not, and in between it depends on the draw, so actors do not all stop at the same distance.
    const float arrive = engine::Random::Range(1.0f, 2.0f);
    if (distace <= arrive && _trTarget) {
        SetActorState(eActorState::Idle);
    } else if (_eActorState != eActorState::Run) {
        _eActorState = eActorState::Run;
        SetMove();
    }
}

void Actor::MoveActor() {
    if (_eActorState != eActorState::Run) return;
    engine::Transform* target = _trTarget.Get();
    if (!target) return;
    engine::Transform* t = transform();
    const glm::vec3 pos = t->position();
    const glm::vec3 to = target->position() - pos;
    const float length = glm::length(to);
    // Written as a negated comparison so that a NaN length also returns here, before the division.
    if (!(length > 1e-5f)) return;  // at the point already: no direction to walk or face
    const glm::vec3 d = to / length;
    _direction = d;
    const float dt = engine::Time::deltaTime();
    t->SetPosition(pos + d * _moveSpeed * dt);
    const glm::quat facing = t->rotation();  // moving does not turn it
    // At 0.02 s a frame the factor is 0.2, a fifth of the remaining turn; from 0.1 s on it is
    // clamped to 1 and the turn completes at once.
    t->SetRotation(LerpRotation(facing, LookRotation(d, facing), dt * kTurnRate));
}

// A wall within reach drops the target but keeps Run, so SearchEnemy draws again in this frame,
// possibly the same point. The body probe runs when no wall was hit, and its hit sends the actor
// to Idle.
void Actor::CheckWall() {
    if (_eActorState != eActorState::Run || !_rigidBody) return;
    const glm::vec3 origin = transform()->position() + glm::vec3(0.0f, kProbeLift, 0.0f);
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (engine::Physics::Raycast(engine::Ray(origin, forward), kWallReach, _wallMask)) {
        _trTarget = nullptr;
        return;
    }
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(origin, kBodyRadius, forward, hit, kBodyReach, _playerMask) &&
        _eActorState == eActorState::Run)
        SetActorState(eActorState::Idle);
}

// Icons --------------------------------------------------------------------------------------------

void Actor::FollowIcon() {
    engine::GameObject* icon = _icon.Get();
    if (!icon) return;
    engine::Camera* cam = ZuUi::Instance()->_cam.Get();
    if (!cam) return;
    glm::vec3 screen = cam->WorldToScreenPoint(transform()->position() + glm::vec3(0.0f, _yPos, 0.0f));
    // The projected depth is discarded; the icon takes just the screen x and y as its position.
    screen.z = 0.0f;
    icon->transform()->SetPosition(screen);
}

void Actor::CreateIcon(eIconEvenyType iconType, eIconCurrency curType) {
    _actorIcon = nullptr;
    ActorIcon* icon = IconPool::Instance()->RentalObject("Icon");
    if (!icon) return;
    ZuUi* ui = ZuUi::Instance();
    if (ui->_trIconParent) icon->transform()->SetParent(ui->_trIconParent.Get());
    icon->transform()->localScale = glm::vec3(1.0f);
    _icon = icon->gameObject();
    if (icon->_hearEffect) icon->_hearEffect->SetActive(false);
    // The callbacks hold a Ref, not `this`, and check it on each call, so one that comes after the
    // actor is gone does nothing.
    engine::Ref<Actor> self(this);
    icon->Init(
        iconType, curType,
        [self](engine::Slider* sld) {
            if (Actor* a = self.Get()) a->OnActionAutoIcon(sld);
        },
        [self] {
            if (Actor* a = self.Get()) a->OnActionClickIcon();
        },
        _idx);
    _actorIcon = icon;
    // Places the icon at once, so it need not wait for the next Update at its old pool position.
    FollowIcon();
}

// Time builds up per call, and the slider is set before the reset, so the paying call shows it
// full. The surplus is not carried over: with a limit of 5, reaching 5.02 pays once and restarts
// from 0.
void Actor::OnActionAutoIcon(engine::Slider* sld) {
    _getTimer += engine::Time::deltaTime();
    if (sld) sld->SetValue(_getTimer / _maxGetTimer);
    if (_getTimer >= _maxGetTimer) {
        ZuData* data = ZuData::Instance();
        data->SaveGold(data->TotalGetData(_idx));
        _getTimer = 0;
    }
}

// The base price plus a tenth of it for each level summed over stages 0 to the last one; a stage
// without data adds nothing. A price of 10 with levels 2 and 3 gives 10 * 5 * 0.1 + 10 = 15.
int Actor::HeartPrice() const {
    const int last = ZuUi::ClampedLastStage();
    ZuData* data = ZuData::Instance();
    int sum = 0;
    for (int i = 0; i <= last; ++i)
        if (const StageInfoData* s = data->GetStageData(i)) sum += s->clevel;
    return engine::Mathf::RoundToInt(float(_getPrice * sum) * 0.1f + float(_getPrice));
}

// Pays by the currency of the icon, so it has to run while the icon is still held; Egg and
// Incubator icons pay nothing here.
void Actor::GetPrice() {
    ActorIcon* icon = _actorIcon.Get();
    if (!icon) return;
    ZuData* data = ZuData::Instance();
    switch (icon->eCurrencyType) {
        case eIconCurrency::Jewel: data->SaveGem(_getPrice); break;
        case eIconCurrency::Heart: data->SaveHeart(HeartPrice()); break;
        case eIconCurrency::Coin: data->SaveGold(_getPrice); break;
        case eIconCurrency::Egg:
        case eIconCurrency::Incubator: break;
    }
}

void Actor::OnActionClickIcon() {
    // The flag stays set until EndClick clears it, so further taps during the hold do not pay
    // again.
    if (_isClickIcon) return;
    _isClickIcon = true;
    GetPrice();
    ActorIcon* icon = _actorIcon.Get();
    const eIconCurrency currency = icon ? icon->eCurrencyType : eIconCurrency::Coin;
    // Hearts go through HeartPrice as in GetPrice, so the floating text shows the scaled amount
    // that was paid, not the base price.
    const int shown = currency == eIconCurrency::Heart ? HeartPrice() : _getPrice;
    ZuUi::Instance()->CreateText(transform()->position(), Util::ChangeMoney(shown), currency, 0.5f, 30);
    if (icon && icon->_hearEffect) {
        icon->_hearEffect->SetActive(true);
        if (auto* burst = icon->_hearEffect->GetComponent<engine::ParticleSystem>()) burst->Play();
    }
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX("Click", false);
    StartCoroutine(EndClick());
}

engine::Coroutine Actor::EndClick() {
    co_await engine::WaitForSeconds(kClickHold);
    _isClickIcon = false;
    if (ActorIcon* icon = _actorIcon.Get()) IconPool::Instance()->ReturnObject(icon);
    // Both handles are cleared once the icon is back in the pool; otherwise FollowIcon would keep
    // moving an icon that another actor may have rented.
    _actorIcon = nullptr;
    _icon = nullptr;
}
