#pragma once
// The main screen controller: the three currency counters, the heart, gift and orca timers,
// the ground tap, the animal-level upgrade panel, the popup buttons, the camera views, the
// egg put back on its stand after a restart, the orca's arrival show and the title fade. It
// also offers the reward effects everyone uses (floating texts, one-shot effects, currency
// pictures flying to the counters) and owns the layers they are placed on.
//
// Every scene reference may be empty: a controller made bare (as the state store's tests do
// through Instance()) runs its start and frame steps and simply skips what it has nothing for.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/MonoSingleton.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "world/GameEnums.h"

namespace engine {
class Camera;
class CameraView;
class Image;
class Text;
}  // namespace engine

class Actor;

class ZuUi : public MonoSingleton<ZuUi> {
public:
    std::vector<engine::Ref<engine::CameraView>> _allCamera;  // 0 the park, s + 1 stage s, 9 the close-up
    engine::Ref<engine::CameraView> _cimemadchCamera;
    engine::Ref<engine::CameraView> _chacterCamera;  // the view whose follow target the spawner sets
    engine::Ref<engine::Transform> _trCurrencyParent;  // layer of the flying currency pictures
    engine::Ref<engine::Transform> _trCoin;
    engine::Ref<engine::Transform> _trHeart;
    engine::Ref<engine::Transform> _trJewel;
    engine::Ref<engine::Text> _txtGold;
    engine::Ref<engine::Text> _txtHeart;
    engine::Ref<engine::Text> _txtJewel;
    engine::Ref<engine::Camera> _cam;  // the main camera
    engine::Ref<engine::RectTransform> _canvasRect;
    engine::Ref<engine::Transform> _trIconParent;  // screen-space layer of the creatures' icons
    engine::Ref<engine::Transform> _trText;        // screen-space layer of the floating texts
    engine::Ref<engine::Transform> _trOrca;        // parent of the orca of the arrival show
    engine::Ref<Actor> _eggActor;                  // the egg stand
    engine::Ref<engine::GameObject> _eggModel;     // the egg model on the stand, or none
    engine::Ref<engine::GameObject> _gift;
    float _maxGiftTimer = 120;  // seconds the gift stays away
    float _giftTimer = 60;      // seconds the gift has been away
    engine::Ref<engine::GameObject> _orca;
    float _maxOrcaTimer = 200;
    float _orcaTimer = 60;
    float _maxHeartTimer = 20;  // seconds between heart icons
    float _heartTimer = 20;     // seconds since the last heart icon
    std::vector<engine::Ref<Actor>> _StageActor;  // the showcase animals, by stage index
    std::vector<engine::Ref<engine::Transform>> _trMain;  // panels that fade in after the title
    engine::Ref<engine::GameObject> _Title;
    engine::Ref<engine::GameObject> WorldObject;
    engine::Ref<engine::RectTransform> UI_Element;  // what WorldPosToUIPos moves
    engine::Ref<engine::Image> _imgStageCha;        // upgrade panel
    engine::Ref<engine::Text> _txtStagePrice;
    engine::Ref<engine::Text> _txtGetgold;
    engine::Ref<engine::Text> _txtName;
    engine::Ref<engine::Text> _txtLevel;

    void Start() override;
    void Update() override;

    // The counters show the money text of the new balance.
    void UpdateGold(int gold);
    void UpdateHeart(int gold);
    void UpdateGem(int gold);

    void SettingUpgrade();
    void OnClickUpgrade();
    void OnClickGetCoin();
    // The first animal of the spawner's list without an icon, or nullptr.
    Actor* CheckHeart();
    void GiftTimer();
    void OrcaTimer();
    void HeartTimer();

    void OnClickPopupBuild();
    void OnClickPopupShop();
    void OnClickPopupSpin();
    void OnClickPopupAnimal();
    void OnClickPopupSetting();
    void OnClickPopupEgg();

    void CreateEgg();
    // The orca's arrival show: the sound, a jumping orca from the actor pool under _trOrca and
    // the splash. The orca goes back to its pool when the show ends, kOrcaShowSeconds later; a
    // new show sends back the one still running first, so at most one show orca is out.
    void OrcaSpawn();
    // The show's orca while it is out of its pool, or empty.
    Actor* OrcaShowActor() const;
    static constexpr float kOrcaShowSeconds = 2.0f;  // the jump (1.2 s) and its splash (2 s)
    // Switches every view off, then view `idx` on.
    void ChangeCamera(int idx);
    void OnClickTitle();
    // True when a screen widget lies under the screen point.
    bool IsPointerOverUIObject(glm::vec2 touchPos) const;
    glm::vec3 WorldPosToUIPos(glm::vec2 targetPos);

    // Reward effects ------------------------------------------------------------------------

    // A currency picture with `explanation` that appears over the world point `pos` (4 units
    // above it, on the text layer), rises 15 pixels in `duration` seconds and goes back to the
    // text pool.
    void CreateText(const glm::vec3& pos, const std::string& explanation, eIconCurrency type, float duration = 0.5f,
                    int fontSize = 30);
    // A pooled one-shot effect at a world position.
    void CreateEffect(const std::string& name, const glm::vec3& pos, const glm::vec3& scale);
    // A routine for the caller to start: `cnt` homing pictures of the effect `name` leave
    // `StartPos` for `EndPos` one every 0.1 s; `action` runs 0.1 s after the last one left.
    engine::Coroutine SwingEffect(int cnt, glm::vec3 StartPos, glm::vec3 EndPos, std::string name, eIconCurrency type,
                                  std::function<void()> action = {});
    // A routine: `count` copies of the effect `models` fly from startPos to endPos along curves
    // bent by up to `tween` units to either side, taking `swingDelay` seconds each, one every
    // `delay` seconds; `endAction` runs as each copy arrives.
    engine::Coroutine PlayCurrecyEffect(int count, glm::vec3 startPos, glm::vec3 endPos, float delay,
                                        std::function<void()> endAction = {}, std::string models = "Coin",
                                        float tween = 7.0f, float swingDelay = 0.8f, bool localPos = false);

    // The store's newest stage, clamped to at most 7 (the clamped value is written back).
    static int ClampedLastStage();
    // The stage the upgrade panel shows: the newest one, or the one before it while the newest
    // is not built yet.
    static int PanelStage();
    // Coins of a ground tap for the sum of the animal levels reached.
    static int GroundTapCoins(int getCoin, int levelSum);
    // Hearts of the next animal level of a stage at `clevel` with the base price `cupgrade`.
    static int UpgradePrice(int clevel, int cupgrade);

private:
    int _getCoin = 100;  // base coins of a ground tap

    // Opens a popup of kind `type`; the popup as its own class, or nullptr.
    template <class P>
    P* OpenPopup(int type);
    void RunVisitorTimer(const engine::Ref<engine::GameObject>& visitor, float& timer, float maxTimer);
    void EndOrcaShow();
    engine::Coroutine WaitOrcaShow();

    engine::Ref<Actor> _orcaShow;          // the show's orca, on loan from the actor pool
    engine::CoroutineHandle _orcaShowEnd;  // the routine that gives it back
};
