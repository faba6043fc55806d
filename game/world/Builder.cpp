/*
 * Raises a habitat's building parts one at a time and keeps the saved ground level in step.
 * SetUpgrade either adds a bare level or hands the next part to RaisePart, whose tween ends in
 * FinishRaise, where the level is counted and saved. ZuBuild::_isBuild is shared by all builders
 * and is set from the start of a rise to its end, so one part rises at a time in the whole park.
 * ShowLook and ShowIncome then bring the scene and the income displays up to date from the store.
 */
#include "world/Builder.h"

#include <fmt/format.h>

#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "mainscreen/ZuCelebration.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupManager.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuBuild.h"

IDLEPARK_REGISTER_COMPONENT(Builder, engine::Behaviour) {
    t.Field("_idx", &Builder::_idx);
    t.Field("_level", &Builder::_level);
    t.Field("_timer", &Builder::_timer);
    t.Field("_objUpGrade", &Builder::_objUpGrade);
    t.Field("_pos", &Builder::_pos);
    t.Field("_effect", &Builder::_effect);
    t.Field("_lockLook", &Builder::_lockLook);
    t.Field("_siteLook", &Builder::_siteLook);
    t.Field("_openLook", &Builder::_openLook);
    t.Field("_builtLook", &Builder::_builtLook);
}

void Builder::SetUpgrade() {
    ZuBuild* build = ZuBuild::Instance();
    if (build->_isBuild) return;
    ZuData* data = ZuData::Instance();
    // _level is also the index of the next part. With three parts, levels 0 to 2 raise a part,
    // while level 3 just becomes 4.
    if (_level < 0 || _level >= PartCount()) {
        // All parts stand: only the ground level grows.
        ++_level;
        data->_buildLevel = _level;
        // The arguments are stage, ground level, animal level; a caller passes the level it
        // changes and 0 for the other.
        data->SaveStageData(_idx, _level, 0);
        ShowIncome();
        return;
    }
    engine::GameObject* part = _objUpGrade[size_t(_level)].Get();
    if (!part) {
        engine::Debug::LogError(fmt::format("Builder {}: building part {} is missing", _idx, _level));
        return;
    }
    RaisePart(*part);
}

void Builder::RaisePart(engine::GameObject& part) {
    ZuBuild::Instance()->_isBuild = true;
    // Camera 0 is the one FinishRaise returns to, so habitat cameras start at 1.
    ZuUi::Instance()->ChangeCamera(_idx + 1);
    if (Qo::Popup* popup = Qo::PopupManager::Instance()->CurrentPopup.Get()) popup->OnEventClose();

    engine::Transform* t = part.transform();
    // The final place is read before the part is lowered: a part at height 2 is put at -5 and
    // tweened back to 2. With _timer at 1 the whole rise takes 1.8 seconds.
    const glm::vec3 at = t->position();
    if (_effect) {
        _effect->SetActive(true);
        if (auto* particles = _effect->GetComponentInChildren<engine::ParticleSystem>(true)) particles->Play();
    }
    t->SetPosition(at - glm::vec3(0, kRiseDepth, 0));
    // The callbacks run later, when the part or this builder may be gone, so they hold Refs and
    // test them.
    engine::Ref<engine::GameObject> raised(&part);
    engine::Ref<Builder> self(this);
    engine::DOMoveY(t, at.y, kRiseSeconds)
        .SetEase(engine::Ease::InOutBack)
        .SetDelay(_timer)
        .OnStart([raised] {
            if (raised) raised->SetActive(true);
        })
        .OnComplete([self] {
            if (self) self->FinishRaise();
        });
}

void Builder::FinishRaise() {
    ZuData* data = ZuData::Instance();
    ++_level;
    // Only the newest stage opens the next one (an older stage's parts all stand already).
    const bool completes = _level >= PartCount() && _idx == data->_lastStage;
    if (completes) data->_lastStage += 1;
    data->SaveStageData(_idx, _level, 0);
    data->_buildLevel = _level;
    data->SaveUserData();
    ZuBuild* build = ZuBuild::Instance();
    // Shown CellHabitat rows poll this flag and redraw when it drops, so the new level is stored
    // first.
    build->_isBuild = false;
    ShowLook();
    if (Builder* next = build->GetBuilder(_idx + 1)) next->ShowLook();
    ShowIncome();
    ZuUi::Instance()->ChangeCamera(0);
    if (completes) ZuCelebration::HabitatComplete(_idx);
}

void Builder::ShowIncome() const {
    ZuUi* ui = ZuUi::Instance();
    ui->SettingUpgrade();
    if (_idx < 0 || _idx >= int(ui->_StageActor.size())) return;
    Actor* showcase = ui->_StageActor[size_t(_idx)].Get();
    // Harmless for an icon of another kind, since ChangeTotalGold acts on Auto icons alone.
    if (showcase && showcase->_actorIcon) showcase->_actorIcon->ChangeTotalGold();
}

void Builder::ShowLook() {
    ZuData* data = ZuData::Instance();
    const int last = data->_lastStage;
    const StageInfoData* stage = data->GetStageData(_idx);
    const bool locked = _idx > last;
    // With three parts, the newest stage at glevel 0 shows the site only, at 1 or 2 both site and
    // built looks, and at 3 no site. Without a saved entry it shows neither.
    const bool site = !locked && _idx == last && stage && stage->glevel < PartCount();
    if (_lockLook) _lockLook->SetActive(locked);
    if (_siteLook) _siteLook->SetActive(site);
    // Every stage below the newest shows all its parts (ZuBuild::Init); the newest once its
    // first part stands.
    const bool built = !locked && (_idx < last || (stage && stage->glevel > 0));
    for (const auto& look : _openLook)
        if (look) look->SetActive(!locked);
    for (const auto& look : _builtLook)
        if (look) look->SetActive(built);
}
