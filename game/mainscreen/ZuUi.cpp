/*
 * Turns the saved game state into what the main screen shows, and presses and timers into changes
 * of that state. Start fills the counters and the upgrade panel from ZuData; after that Update
 * advances the three timers and takes a press that hits no widget as a ground tap. Purchases and
 * tap rewards go through ZuData's Save calls, while the effects borrow their copies from pools. A
 * stage index s counts from 0 and its ground row is s + 1, a shift that has to be kept wherever
 * the two are read together.
 */
#include "mainscreen/ZuUi.h"

#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/ActorPool.h"
#include "core/EffectPool.h"
#include "core/TextPool.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Methods.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraView.h"
#include "mainscreen/GetGoldText.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/VfxEffect.h"
#include "mainscreen/WingEffect.h"
#include "popups/PopupAnimal.h"
#include "popups/PopupBuild.h"
#include "popups/PopupEgg.h"
#include "popups/PopupManager.h"
#include "popups/PopupSetting.h"
#include "popups/PopupShop.h"
#include "sound/SoundManager.h"
#include "text/Util.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/CellHabitat.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

using engine::Debug;

IDLEPARK_REGISTER_COMPONENT(ZuUi, engine::Behaviour) {
    t.Field("_allCamera", &ZuUi::_allCamera);
    t.Field("_cimemadchCamera", &ZuUi::_cimemadchCamera);
    t.Field("_chacterCamera", &ZuUi::_chacterCamera);
    t.Field("_trCurrencyParent", &ZuUi::_trCurrencyParent);
    t.Field("_trCoin", &ZuUi::_trCoin);
    t.Field("_trHeart", &ZuUi::_trHeart);
    t.Field("_trJewel", &ZuUi::_trJewel);
    t.Field("_txtGold", &ZuUi::_txtGold);
    t.Field("_txtHeart", &ZuUi::_txtHeart);
    t.Field("_txtJewel", &ZuUi::_txtJewel);
    t.Field("_cam", &ZuUi::_cam);
    t.Field("_canvasRect", &ZuUi::_canvasRect);
    t.Field("_trIconParent", &ZuUi::_trIconParent);
    t.Field("_trText", &ZuUi::_trText);
    t.Field("_trOrca", &ZuUi::_trOrca);
    t.Field("_eggActor", &ZuUi::_eggActor);
    t.Field("_gift", &ZuUi::_gift);
    t.Field("_maxGiftTimer", &ZuUi::_maxGiftTimer);
    t.Field("_giftTimer", &ZuUi::_giftTimer);
    t.Field("_orca", &ZuUi::_orca);
    t.Field("_maxOrcaTimer", &ZuUi::_maxOrcaTimer);
    t.Field("_orcaTimer", &ZuUi::_orcaTimer);
    t.Field("_maxHeartTimer", &ZuUi::_maxHeartTimer);
    t.Field("_heartTimer", &ZuUi::_heartTimer);
    t.Field("_StageActor", &ZuUi::_StageActor);
    t.Field("_trMain", &ZuUi::_trMain);
    t.Field("_Title", &ZuUi::_Title);
    t.Field("WorldObject", &ZuUi::WorldObject);
    t.Field("UI_Element", &ZuUi::UI_Element);
    t.Field("_imgStageCha", &ZuUi::_imgStageCha);
    t.Field("_txtStagePrice", &ZuUi::_txtStagePrice);
    t.Field("_txtGetgold", &ZuUi::_txtGetgold);
    t.Field("_txtName", &ZuUi::_txtName);
    t.Field("_txtLevel", &ZuUi::_txtLevel);

    engine::Methods::Register<ZuUi>("OnClickUpgrade", &ZuUi::OnClickUpgrade);
    engine::Methods::Register<ZuUi>("OnClickPopupBuild", &ZuUi::OnClickPopupBuild);
    engine::Methods::Register<ZuUi>("OnClickPopupShop", &ZuUi::OnClickPopupShop);
    engine::Methods::Register<ZuUi>("OnClickPopupSpin", &ZuUi::OnClickPopupSpin);
    engine::Methods::Register<ZuUi>("OnClickPopupAnimal", &ZuUi::OnClickPopupAnimal);
    engine::Methods::Register<ZuUi>("OnClickPopupSetting", &ZuUi::OnClickPopupSetting);
    engine::Methods::Register<ZuUi>("OnClickPopupEgg", &ZuUi::OnClickPopupEgg);
    engine::Methods::Register<ZuUi>("OnClickTitle", &ZuUi::OnClickTitle);
}

namespace {

constexpr float kTapTextLift = 100.0f;          // pixels between the finger and the reward text
constexpr glm::vec3 kTextAbovePoint{0, 4, 0};   // world units between a reward's place and its text
constexpr float kTextRise = 15.0f;              // pixels a floating text rises
constexpr float kSwingInterval = 0.1f;          // seconds between two homing pictures
constexpr float kTitleFadeOut = 0.3f;
constexpr float kPanelFadeIn = 0.7f;
const glm::vec3 kOrcaShowEffectPosition{9.41581f, 34.33f, 162.37f};

// Adds the group on first use, so a panel can be faded without having been set up for it.
engine::CanvasGroup* GroupOf(engine::GameObject& go) {
    engine::CanvasGroup* group = go.GetComponent<engine::CanvasGroup>();
    return group ? group : go.AddComponent<engine::CanvasGroup>();
}

void FadeGroup(engine::GameObject& go, float from, float to, float duration, std::function<void()> done = {}) {
    engine::CanvasGroup* group = GroupOf(go);
    // Set here as well as in OnStart, so the object already has its starting alpha if the tween
    // begins on a later frame.
    group->alpha = from;
    engine::Tween tween = engine::DOTo(
        group, [](const engine::CanvasGroup& g) { return g.alpha; }, [](engine::CanvasGroup& g, float a) { g.alpha = a; },
        to, duration);
    // The object can be destroyed before the tween starts, so the callback looks at a Ref and not
    // at the raw pointer.
    engine::Ref<engine::CanvasGroup> ref(group);
    tween.OnStart([ref, from] {
        if (ref) ref->alpha = from;
    });
    if (done) tween.OnComplete(std::move(done));
}

}  // namespace

// Start and frame ------------------------------------------------------------------------------

void ZuUi::Start() {
    ZuData* data = ZuData::Instance();
    UpdateGold(data->_gold);
    UpdateHeart(data->_heart);
    UpdateGem(data->_jewel);
    SettingUpgrade();
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlayBGM(Qo::eBGMType::BG);
    // An _incubator of -1 means there is no egg to put back; any other value is the stage whose
    // egg model CreateEgg looks up.
    if (data->_incubator != -1) CreateEgg();
}

void ZuUi::Update() {
    GiftTimer();
    OrcaTimer();
    HeartTimer();
    // A press on a widget belongs to that widget; without the check a button press would also pay
    // out ground coins.
    if (engine::Input::GetMouseButtonDown(0) && !IsPointerOverUIObject(glm::vec2(engine::Input::mousePosition())))
        OnClickGetCoin();
}

// Counters -------------------------------------------------------------------------------------

void ZuUi::UpdateGold(int gold) {
    if (_txtGold) _txtGold->text = Util::ChangeMoney(gold);
}

void ZuUi::UpdateHeart(int gold) {
    if (_txtHeart) _txtHeart->text = Util::ChangeMoney(gold);
}

void ZuUi::UpdateGem(int gold) {
    if (_txtJewel) _txtJewel->text = Util::ChangeMoney(gold);
}

// Stages and prices ------------------------------------------------------------------------------

int ZuUi::ClampedLastStage() {
    ZuData* data = ZuData::Instance();
    // The cap is written into the shared data, so later readers of _lastStage see it too: a 9
    // becomes 7. Values below zero pass through, and PanelStage deals with them itself.
    if (data->_lastStage > 7) data->_lastStage = 7;
    return data->_lastStage;
}

int ZuUi::PanelStage() {
    int s = ClampedLastStage();
    const StageInfoData* stage = ZuData::Instance()->GetStageData(s);
    // A glevel of 0 marks a stage that is not built yet. With _lastStage 3 and glevel 0 the panel
    // shows stage 2; with _lastStage 0 the step down gives -1, which the return lifts back to 0.
    if (stage && stage->glevel == 0) --s;
    return s < 0 ? 0 : s;
}

int ZuUi::GroundTapCoins(int getCoin, int levelSum) {
    // Every level adds a fifth of the base on top of the base itself: 100 coins and a level sum of
    // 5 give 500 * 0.2 + 100 = 200. A sum of 0 leaves the plain 100.
    return engine::Mathf::RoundToInt(float(getCoin * levelSum) * 0.2f + float(getCoin));
}

// The price comes from CellHabitat's own formula, so the two cannot drift apart. Mind the order:
// the base price goes first there and the level second, the reverse of this method's parameters.
int ZuUi::UpgradePrice(int clevel, int cupgrade) { return CellHabitat::AnimalLevelPrice(cupgrade, clevel); }

// Upgrade panel ----------------------------------------------------------------------------------

void ZuUi::SettingUpgrade() {
    const int s = PanelStage();
    ZuData* data = ZuData::Instance();
    const StageInfoData* stage = data->GetStageData(s);
    auto g = SpecManager::GetGroundSpec(s + 1);
    // A controller with none of the panel's widgets leaves before the data check, so a bare scene
    // logs no error about a missing stage. With at least one widget set, each is filled on its own
    // and the empty ones are skipped.
    const bool hasPanel = _imgStageCha || _txtName || _txtGetgold || _txtLevel || _txtStagePrice;
    if (!hasPanel) return;
    if (!stage || !g) {
        Debug::LogError(fmt::format("SettingUpgrade: no stage entry or ground row for stage {}", s));
        return;
    }
    if (_imgStageCha) {
        if (const StageInfo* info = ZuRes::Instance()->GetStageResourceInfo(s)) _imgStageCha->sprite = info->_animalIcon;
    }
    if (_txtName) _txtName->text = g->GName;
    if (_txtGetgold) _txtGetgold->text = Util::ChangeMoney(data->TotalGetData(s));
    if (_txtLevel) _txtLevel->text = std::to_string(stage->clevel);
    if (_txtStagePrice) {
        const int price = UpgradePrice(stage->clevel, g->CUpgrade);
        _txtStagePrice->text = std::to_string(price);
        if (PriceCue* cue = _txtStagePrice->GetComponentInParent<PriceCue>()) cue->SetPrice(price);
    }
}

void ZuUi::OnClickUpgrade() {
    const int s = PanelStage();
    ZuData* data = ZuData::Instance();
    const StageInfoData* stage = data->GetStageData(s);
    auto g = SpecManager::GetGroundSpec(s + 1);
    if (!stage || !g) {
        Debug::LogError(fmt::format("OnClickUpgrade: no stage entry or ground row for stage {}", s));
        return;
    }
    // Read once, so that the limit check, the price and the level saved below all rest on the same
    // number.
    const int clevel = stage->clevel;
    if (clevel >= StageInfoData::kMaxLevel) return;  // the highest level: nothing more to buy
    // The payment comes first: the level is raised only after SaveHeart has accepted the negative
    // amount. A refusal shows the toast and leaves the level and the panel as they were.
    if (!data->SaveHeart(-UpgradePrice(clevel, g->CUpgrade))) {
        ZuToast::Show(Message::NotEnoughHearts);
        return;
    }
    data->SaveStageData(s, 0, clevel + 1);
    // Filled again after the save, so the panel shows the new level and the price of the one after
    // it.
    SettingUpgrade();
    // The showcase animal is optional; when the list is too short or the entry is empty, the
    // purchase still stands and only the icon update and the effect are left out.
    Actor* showcase = s < int(_StageActor.size()) ? _StageActor[size_t(s)].Get() : nullptr;
    if (!showcase) return;
    if (showcase->_actorIcon) showcase->_actorIcon->ChangeTotalGold();
    CreateEffect("FX_Ch_LevelUp", showcase->transform()->position(), glm::vec3(1.0f));
}

// Ground tap -------------------------------------------------------------------------------------

void ZuUi::OnClickGetCoin() {
    const glm::vec3 pointer = engine::Input::mousePosition();
    glm::vec3 p{0.0f};
    // The point lies on the far plane, 100 pixels above the pointer, because CreateText takes a
    // world position and projects it back to the screen. Without a camera CreateText shows
    // nothing, but the coins are still paid.
    if (_cam) p = _cam->ScreenToWorldPoint({pointer.x, pointer.y + kTapTextLift, _cam->farClipPlane});
    const int last = ClampedLastStage();
    ZuData* data = ZuData::Instance();
    int sum = 0;
    // The newest stage is included, and a stage without an entry adds nothing. Levels 1, 3 and 2
    // give a sum of 6, which at the base of 100 makes 220 coins.
    for (int i = 0; i <= last; ++i)
        if (const StageInfoData* s = data->GetStageData(i)) sum += s->clevel;
    const int coins = GroundTapCoins(_getCoin, sum);
    CreateText(p, Util::ChangeMoney(coins), eIconCurrency::Coin, 0.5f, 30);
    data->SaveGold(coins);
}

bool ZuUi::IsPointerOverUIObject(glm::vec2 touchPos) const {
    return !engine::EventSystem::current()->RaycastAll(touchPos).empty();
}

// Timers -----------------------------------------------------------------------------------------

Actor* ZuUi::CheckHeart() {
    // Animals that already carry an icon are passed over, so a heart never replaces one that is
    // still waiting, and the earliest free animal in the list is served first.
    for (const engine::Ref<Actor>& a : ZuSpawn::Instance()->_chaList)
        if (a && !a->_actorIcon) return a.Get();
    return nullptr;
}

// Time counts only while the visitor is hidden. With the default values the gift starts at 60 of
// 120, so it first appears after a little more than 60 seconds. The timer keeps its value when the
// visitor appears: whoever hides the visitor again must also set the timer back, or it returns on
// the next frame.
void ZuUi::RunVisitorTimer(const engine::Ref<engine::GameObject>& visitor, float& timer, float maxTimer) {
    if (!visitor || visitor->activeSelf()) return;
    timer += engine::Time::deltaTime();
    if (timer <= maxTimer) return;
    CreateEffect("FX_AdCurrency", visitor->transform()->position(), glm::vec3(1.0f));
    visitor->SetActive(true);
}

void ZuUi::GiftTimer() { RunVisitorTimer(_gift, _giftTimer, _maxGiftTimer); }
void ZuUi::OrcaTimer() { RunVisitorTimer(_orca, _orcaTimer, _maxOrcaTimer); }

void ZuUi::HeartTimer() {
    _heartTimer += engine::Time::deltaTime();
    if (_heartTimer <= _maxHeartTimer) return;
    // Reset even when no animal is free, so the next try comes a full interval later and not on
    // every frame. With the defaults the timer starts at its limit, which makes the first heart
    // due as soon as any time has passed.
    _heartTimer = 0;
    if (Actor* a = CheckHeart()) a->CreateIcon(eIconEvenyType::Click, eIconCurrency::Heart);
}

// Popups -----------------------------------------------------------------------------------------

template <class P>
P* ZuUi::OpenPopup(int type) {
    // The popup is opened before its class is known. If it is not a P the cast gives nullptr and
    // the caller skips Init, but the Open call has already been made.
    Qo::Popup* popup = Qo::PopupManager::Instance()->Open(static_cast<Qo::PopupType>(type));
    return dynamic_cast<P*>(popup);
}

void ZuUi::OnClickPopupBuild() {
    if (auto* p = OpenPopup<PopupBuild>(int(Qo::PopupType::PopupBuild))) p->Init();
}

void ZuUi::OnClickPopupShop() {
    if (auto* p = OpenPopup<PopupShop>(int(Qo::PopupType::PopupShop))) p->Init();
}

// Opened through the base class, as no Init call follows for this one.
void ZuUi::OnClickPopupSpin() { OpenPopup<Qo::Popup>(int(Qo::PopupType::PopupSpin)); }

void ZuUi::OnClickPopupAnimal() {
    if (auto* p = OpenPopup<PopupAnimal>(int(Qo::PopupType::PopupAnimal))) p->Init();
}

void ZuUi::OnClickPopupSetting() {
    if (auto* p = OpenPopup<PopupSetting>(int(Qo::PopupType::PopupSetting))) p->Init();
}

void ZuUi::OnClickPopupEgg() {
    if (auto* p = OpenPopup<PopupEgg>(int(Qo::PopupType::PopupEgg))) p->Init();
}

// Egg, orca, camera, title -------------------------------------------------------------------------

void ZuUi::CreateEgg() {
    // Cleared first, so that each early return below leaves no egg recorded.
    _eggModel = nullptr;
    if (!_eggActor) return;
    const int stage = ZuData::Instance()->_incubator;
    const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(stage);
    if (!info || !info->_eggModels) {
        Debug::LogError(fmt::format("CreateEgg: the registry has no egg model for stage {}", stage));
        return;
    }
    engine::GameObject* egg = engine::Instantiate(*info->_eggModels, _eggActor->transform());
    if (!egg) return;
    egg->transform()->localScale = glm::vec3(1.0f);
    egg->transform()->localPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    // A stand that already has an icon gets that one set up again; creating another would leave
    // two on the same stand.
    if (_eggActor->_actorIcon) _eggActor->_actorIcon->Init(eIconEvenyType::Timer, eIconCurrency::Egg, {}, {}, 0);
    else _eggActor->CreateIcon(eIconEvenyType::Timer, eIconCurrency::Egg);
    _eggModel = egg;
}

void ZuUi::OrcaSpawn() {
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX("Bomb", false);
    // Has to come before the rental: it gives back the orca of a show still running, which can
    // then be rented again, and stops the old wait.
    EndOrcaShow();
    if (Actor* orca = ActorPool::Instance()->RentalObject("Orca")) {
        engine::Transform* t = orca->transform();
        if (_trOrca) t->SetParent(_trOrca.Get());
        t->SetPosition(glm::vec3(0.0f));
        t->localScale = glm::vec3(6.0f);
        // A copy back from the pool keeps the state it was left in: jump from the start.
        if (auto* anim = orca->GetComponentInChildren<engine::Animator>()) anim->Play("Jump");
        _orcaShow = orca;
        // The handle is kept so that a new show can stop this wait.
        _orcaShowEnd = StartCoroutine(WaitOrcaShow());
    }
    // Outside the branch above, so the splash appears even when the pool has no orca to give.
    CreateEffect("FX_Orca_Spawn", kOrcaShowEffectPosition, glm::vec3(30.0f));
}

Actor* ZuUi::OrcaShowActor() const { return _orcaShow.Get(); }

engine::Coroutine ZuUi::WaitOrcaShow() {
    co_await engine::WaitForSeconds(kOrcaShowSeconds);
    // The handle is emptied before EndOrcaShow is called; otherwise that method would try to stop
    // the very routine it is running in.
    _orcaShowEnd = {};
    EndOrcaShow();
}

void ZuUi::EndOrcaShow() {
    // Without this stop an old wait would cut a new show short: with shows started at 0 and 1.5
    // seconds, the first wait would end at 2.0 and take the second orca away after half a second.
    // The exchange leaves no stale handle behind.
    if (_orcaShowEnd) StopCoroutine(std::exchange(_orcaShowEnd, {}));
    // The Ref is empty when no show is running or the orca was destroyed, and then nothing goes
    // back to the pool. That makes the method harmless to call at any time.
    if (Actor* orca = _orcaShow.Get()) ActorPool::Instance()->ReturnObject(orca);
    _orcaShow = nullptr;
}

void ZuUi::ChangeCamera(int idx) {
    // Checked before any view is touched, so a bad index leaves the current view on.
    if (idx < 0 || idx >= int(_allCamera.size())) {
        Debug::LogError(fmt::format("ChangeCamera: no camera view {} (there are {})", idx, _allCamera.size()));
        return;
    }
    for (const engine::Ref<engine::CameraView>& view : _allCamera)
        if (view) view->gameObject()->SetActive(false);
    // An empty entry at idx switches nothing on, and the listed views then all stay off.
    if (engine::CameraView* view = _allCamera[size_t(idx)].Get()) view->gameObject()->SetActive(true);
}

void ZuUi::OnClickTitle() {
    if (_Title) {
        engine::Ref<engine::GameObject> title = _Title;
        // The title is switched off only once its fade has ended; at alpha 0 alone it would still
        // be an active object.
        FadeGroup(*_Title, 1.0f, 0.0f, kTitleFadeOut, [title] {
            if (title) title->SetActive(false);
        });
    }
    // These fades start together with the title's, so the panels are still coming in for 0.4
    // seconds after the title has gone. Only the alpha changes here; a panel that is inactive
    // stays so.
    for (const engine::Ref<engine::Transform>& panel : _trMain)
        if (panel) FadeGroup(*panel->gameObject(), 0.0f, 1.0f, kPanelFadeIn);
}

glm::vec3 ZuUi::WorldPosToUIPos(glm::vec2 targetPos) {
    if (!_cam || !UI_Element) return glm::vec3(0.0f);
    const glm::vec3 v = _cam->WorldToViewportPoint({targetPos.x, targetPos.y, 0.0f});
    const glm::vec2 size = UI_Element->rect().size();
    // Viewport coordinates run from 0 to 1 from a corner, so half the size is taken off to measure
    // from the centre. In a rect of 1000 by 600 the viewport point (0.75, 0.5) becomes (250, 0).
    // The result is also applied to UI_Element, so calling this moves it.
    const glm::vec2 anchored{v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
    UI_Element->SetAnchoredPosition(anchored);
    return {anchored, 0.0f};
}

// Reward effects -----------------------------------------------------------------------------------

void ZuUi::CreateText(const glm::vec3& pos, const std::string& explanation, eIconCurrency type, float duration,
                      int fontSize) {
    if (!_trText || !_cam) return;
    GetGoldText* text = TextPool::Instance()->RentalObject("IMG_Gold");
    if (!text) return;
    engine::Transform* t = text->transform();
    // A reused copy may still have a tween from its last use; left alive, it would pull against
    // the new one and could send the copy back to the pool in the middle of its rise.
    engine::DOKill(t);
    t->SetParent(_trText.Get());
    // The lift is added in world units before projecting, so its size in pixels depends on the
    // camera. The depth is dropped afterwards because the text layer is flat.
    glm::vec3 screen = _cam->WorldToScreenPoint(pos + kTextAbovePoint);
    screen.z = 0.0f;
    t->SetPosition(screen);
    t->localScale = glm::vec3(1.0f);
    text->ChangeIcon(ZuRes::Instance()->CurrencyPicture(int(type)));
    if (text->_txtExplane) text->_txtExplane->text = explanation;
    text->Init();
    // Written after Init, so that the size the caller asked for is the last one set.
    if (text->_txtExplane) text->_txtExplane->fontSize = fontSize;
    engine::Ref<GetGoldText> ref(text);
    engine::DOMoveY(t, screen.y + kTextRise, duration).SetEase(engine::Ease::Linear).OnComplete([ref] {
        if (ref) TextPool::Instance()->ReturnObject(ref.Get());
    });
}

void ZuUi::CreateEffect(const std::string& name, const glm::vec3& pos, const glm::vec3& scale) {
    VfxEffect* fx = EffectPool::Instance()->RentalObject(name);
    if (!fx) return;
    // Scale and place are set before Init, so the effect begins where it belongs and not where its
    // last use left it.
    fx->transform()->localScale = scale;
    fx->transform()->SetPosition(pos);
    fx->Init();
}

// The name and the action are taken by value because the routine goes on after the call that made
// it has returned, when references to the caller's objects could be dangling.
engine::Coroutine ZuUi::SwingEffect(int cnt, glm::vec3 StartPos, glm::vec3 EndPos, std::string name, eIconCurrency type,
                                    std::function<void()> action) {
    // The count is tested after each wait, which is what puts the action one interval behind the
    // last picture: with cnt 3 they leave at about 0, 0.1 and 0.2 seconds and the action runs at
    // 0.3. With cnt 0 the action runs at once. An empty pool costs a picture but not its interval,
    // so the timing holds.
    for (int i = 0;; ++i) {
        if (i >= cnt) {
            if (action) action();
            co_return;
        }
        if (VfxEffect* fx = EffectPool::Instance()->RentalObject(name)) {
            engine::Transform* t = fx->transform();
            if (_trCurrencyParent) t->SetParent(_trCurrencyParent.Get());
            t->localScale = glm::vec3(1.0f);
            // A copy's lifetime is its safety net against a flight that never arrives; it
            // restarts with each flight so that a reused copy is not cut short.
            fx->Init();
            if (WingEffect* wing = fx->GetComponent<WingEffect>()) {
                wing->Init(StartPos, EndPos);
                wing->ChangeIcon(ZuRes::Instance()->CurrencyPicture(int(type)));
            }
        }
        co_await engine::WaitForSeconds(kSwingInterval);
    }
}

engine::Coroutine ZuUi::PlayCurrecyEffect(int count, glm::vec3 startPos, glm::vec3 endPos, float delay,
                                          std::function<void()> endAction, std::string models, float tween,
                                          float swingDelay, bool localPos) {
    const glm::vec3 half = (endPos + startPos) * 0.5f;
    const glm::vec2 d{endPos.x - startPos.x, endPos.y - startPos.y};
    float degrees = 0.0f;
    // The angle is measured from straight up. The length test avoids a division by zero when start
    // and end coincide, and the clamp keeps rounding from pushing the ratio outside the range acos
    // accepts.
    if (glm::length(d) > 1e-6f) degrees = glm::degrees(std::acos(engine::Mathf::Clamp(d.y / glm::length(d), -1.0f, 1.0f)));
    const float theta = degrees * 0.017453292f;
    for (int i = 0; i < count; ++i) {
        const float r = engine::Random::Range(-tween, tween);
        // The middle point of the curve, moved off the halfway point by a random amount. For a
        // flight from (0, 0) to (0, 10) theta is 0, so r = 3 gives (-3, 5) and the copy swings out
        // to the left.
        const glm::vec3 w{half.x - r * std::cos(theta), half.y - r * std::sin(theta), 0.0f};
        if (VfxEffect* fx = EffectPool::Instance()->RentalObject(models)) {
            engine::Transform* t = fx->transform();
            // Stops a flight left over from the copy's last use, whose end would return it to the
            // pool and run the old action.
            engine::DOKill(t);
            if (_trCurrencyParent) t->SetParent(_trCurrencyParent.Get());
            // localPos changes only how the start is read; the path points below are the same
            // either way.
            if (localPos) t->localPosition = startPos;
            else t->SetPosition({startPos.x, startPos.y, 0.0f});
            t->localScale = glm::vec3(1.0f);
            fx->Init();
            engine::Ref<VfxEffect> ref(fx);
            engine::DOPath(t, {w, {endPos.x, endPos.y, 0.0f}}, swingDelay, engine::PathType::CatmullRom, 10)
                .SetEase(engine::Ease::InOutQuad)
                .OnComplete([ref, endAction] {
                    // Runs once for each copy that arrives, not once for the whole batch, so an
                    // action that pays a reward must pay only one copy's share. A copy the pool
                    // could not supply never gets here.
                    if (ref) EffectPool::Instance()->ReturnObject(ref.Get());
                    if (endAction) endAction();
                });
        }
        // The routine ends after the last wait, not after the last arrival. Five copies with a
        // delay of 0.1 and a flight of 0.8 seconds leave between 0 and 0.4; the routine is over at
        // about 0.5, while the last copy lands at about 1.2.
        co_await engine::WaitForSeconds(delay);
    }
}
