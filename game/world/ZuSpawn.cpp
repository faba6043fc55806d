/*
 * Places animals in the park, either the whole saved list or one new arrival. Both paths draw a
 * stage with SetSearchSpawn, find a template with FindModel and let PlaceCharacter make the copy
 * and add it to _chaList. They share _maxCharacter: a successful draw lowers one stage's count,
 * and CheckSpawn sums the counts into total. SpawnCharacter adds a show of camera, effect and
 * sound, and EndCamera later switches the view back.
 */
#include "world/ZuSpawn.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/world/CameraView.h"
#include "mainscreen/ZuUi.h"
#include "sound/SoundManager.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(ZuSpawn, engine::Behaviour) {
    t.Field("_trCharacter", &ZuSpawn::_trCharacter);
    t.Field("_maxCharacter", &ZuSpawn::_maxCharacter);
    t.Field("total", &ZuSpawn::total);
}

void ZuSpawn::Awake() {
    MonoSingleton<ZuSpawn>::Awake();
    engine::Physics::SetAutoSyncTransforms(false);
}

namespace {
constexpr float kCloseUpSeconds = 1.5f;
constexpr int kCloseUpView = 9;
}  // namespace

// Stages before the newest count as open; the newest counts only once its ground level is above
// zero. With newest stage 2, the result is 2 at level 0 and 3 from level 1 on. Missing stage data
// counts as not built.
int ZuSpawn::OpenStageCount() {
    const int last = ZuUi::ClampedLastStage();
    const StageInfoData* newest = ZuData::Instance()->GetStageData(last);
    return last + (newest && newest->glevel != 0 ? 1 : 0);
}

// Takes one place from a randomly drawn stage and returns its index, or -1 when no place is left.
// Stages with places are equally likely, however many they have: with counts {0, 3, 1} and three
// open stages, 0 is redrawn, and drawing 1 leaves {0, 2, 1}.
int ZuSpawn::SetSearchSpawn() {
    const int n = OpenStageCount();
    // The draw below retries until it meets a stage with a free place; make sure there is one.
    const int span = std::max(n, 1);
    bool any = false;
    for (int b = 0; b < span && b < int(_maxCharacter.size()); ++b) any = any || _maxCharacter[size_t(b)] > 0;
    if (!any) return -1;
    for (;;) {
        const int b = engine::Random::Range(0, n);
        // A stage beyond the end of the list is treated as full, which also keeps the index in
        // range.
        if (b >= int(_maxCharacter.size()) || _maxCharacter[size_t(b)] <= 0) continue;
        --_maxCharacter[size_t(b)];
        return b;
    }
}

bool ZuSpawn::CheckSpawn() {
    // With an empty list the bound is -1, so the loop is skipped, total is 0 and the answer is
    // true.
    const int last = std::min(ZuUi::ClampedLastStage(), int(_maxCharacter.size()) - 1);
    total = 0;
    for (int i = 0; i <= last; ++i) total += _maxCharacter[size_t(i)];
    return int(_chaList.size()) >= total;
}

std::string ZuSpawn::SetTotalAnimal() {
    // Called only to refresh total for the text below; its answer is not needed here.
    CheckSpawn();
    return fmt::format("Total: {}/{}", _chaList.size(), total);
}

const engine::GameObject* ZuSpawn::FindModel(int idx, int chaidx, bool special) const {
    ZuRes* res = ZuRes::Instance();
    const engine::GameObject* model = nullptr;
    if (!special) {
        if (const AnimalInfo* info = res->GetAnimalResourceInfo(idx)) {
            // An ordinary entry whose chaidx is out of range gives no model and does not fall
            // through to the special list; that happens only when idx has no ordinary entry at
            // all.
            if (chaidx >= 0 && chaidx < int(info->_animalModels.size())) model = info->_animalModels[size_t(chaidx)].Get();
        } else if (const SpecialAnimalInfo* sp = res->GetSpecialResourceInfo(idx)) {
            // A saved special animal (the penguin, 100) has no ordinary entry: bring it back
            // from the special list.
            model = sp->_animalModels.Get();
        }
    } else if (const SpecialAnimalInfo* sp = res->GetSpecialResourceInfo(idx)) {
        model = sp->_animalModels.Get();
    }
    if (!model)
        engine::Debug::LogError(fmt::format("ZuSpawn: the registry has no {}template for animal ({}, {})",
                                            special ? "special " : "", idx, chaidx));
    return model;
}

Actor* ZuSpawn::PlaceCharacter(const engine::GameObject& model, int stage, int idx, int chaidx) {
    engine::GameObject* copy = engine::Instantiate(model, _trCharacter.Get());
    if (!copy) return nullptr;
    Actor* actor = copy->GetComponent<Actor>();
    if (!actor) {
        engine::Debug::LogError(fmt::format("ZuSpawn: template {} has no Actor; animal ({}, {}) is not placed", model.name,
                                            idx, chaidx));
        // The copy already hangs under _trCharacter, so it must be removed here or it would stay
        // in the scene without an entry in _chaList.
        engine::DestroyImmediate(copy);
        return nullptr;
    }
    // The stage walked and the animal's own idx are independent: an animal with idx 2 may live on
    // stage 0.
    actor->_moveIdx = stage;
    engine::Transform* t = copy->transform();
    if (const auto* points = Actor::WalkPoints(stage)) {
        if (engine::Transform* p = (*points)[size_t(engine::Random::Range(0, int(points->size())))].Get())
            t->SetPosition(p->position());
    } else {
        engine::Debug::LogWarning(fmt::format("ZuSpawn: stage {} has no walk points; animal ({}, {}) stands at the parent",
                                              stage, idx, chaidx));
    }
    // A random turn about the vertical axis, in whole degrees.
    t->Rotate(glm::vec3(0.0f, float(engine::Random::Range(0, 180)), 0.0f));
    actor->_idx = idx;
    actor->_chaidx = chaidx;
    _chaList.emplace_back(actor);
    return actor;
}

void ZuSpawn::InitChaSpawn() {
    // A copy: placing never changes the saved list, but keep the walk independent of it.
    const std::vector<CharacterInfo> saved = ZuData::Instance()->chaList;
    for (const CharacterInfo& c : saved) {
        int b = SetSearchSpawn();
        if (b < 0) {
            b = engine::Random::Range(0, OpenStageCount());
            engine::Debug::LogWarning(
                fmt::format("ZuSpawn: no open stage has a free place; animal ({}, {}) joins stage {} all the same", c.idx,
                            c.chaIdx, b));
        }
        // Special animals in the saved list also pass false here, relying on the fallback in
        // FindModel. No close-up or sound is played for saved animals.
        if (const engine::GameObject* model = FindModel(c.idx, c.chaIdx, false)) PlaceCharacter(*model, b, c.idx, c.chaIdx);
    }
}

Actor* ZuSpawn::SpawnCharacter(int idx, int chaidx, bool special) {
    // The special animal is a prize already won and saved by its caller: it joins a full park
    // too, without a place if none is left, as a saved animal over the places does at a start.
    if (!special && CheckSpawn()) return nullptr;
    int b = SetSearchSpawn();
    // This fallback stage is drawn without lowering any count, so the counts never go below zero.
    if (b < 0 && special && OpenStageCount() > 0) b = engine::Random::Range(0, OpenStageCount());
    if (b < 0) {
        engine::Debug::LogWarning(fmt::format("ZuSpawn: no open stage has a free place; animal ({}, {}) is not placed", idx,
                                              chaidx));
        return nullptr;
    }
    const engine::GameObject* model = FindModel(idx, chaidx, special);
    Actor* actor = model ? PlaceCharacter(*model, b, idx, chaidx) : nullptr;
    if (!actor) return nullptr;  // logged; the close-up stays on the park
    ZuUi* ui = ZuUi::Instance();
    // The show starts only after the actor has been placed, since the camera and the effect both
    // need its transform.
    ui->ChangeCamera(kCloseUpView);
    if (engine::CameraView* view = ui->_chacterCamera.Get()) view->follow = actor->transform();
    ui->CreateEffect("FX_Ch_Spawn", actor->transform()->position(), glm::vec3(1.0f));
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX("Summon", false);
    StartCoroutine(EndCamera());
    return actor;
}

// Runs beside the game after SpawnCharacter has returned, and goes back to view 0 after 1.5 s.
engine::Coroutine ZuSpawn::EndCamera() {
    co_await engine::WaitForSeconds(kCloseUpSeconds);
    ZuUi::Instance()->ChangeCamera(0);
}
