/*
 * Fills one habitat row of the build popup and sells its two upgrades, ground levels for gold and
 * animal levels for hearts. Upgrade redraws the row from the saved stage entry and the ground
 * design row, and both click handlers check for a refusal, pay, and redraw. An animal level is
 * saved here, while a ground level is left to the OnUpgrade callback given to Init. Update watches
 * ZuBuild::_isBuild to swap the captions while a part rises. HasPayableUpgrade answers, without a
 * row, whether a stage has an upgrade the player can pay for.
 */
#include "world/CellHabitat.h"

#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "data/GroundInfo.h"
#include "data/SpecManager.h"
#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Methods.h"
#include "engine/ui/Text.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/ZuUi.h"
#include "text/Util.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuBuild.h"
#include "world/ZuRes.h"

// The two click handlers are registered by name as well, so the strings must stay in step with
// whatever refers to them.
IDLEPARK_REGISTER_COMPONENT(CellHabitat, engine::Behaviour) {
    t.Field("_idx", &CellHabitat::_idx);
    t.Field("_cellHabit", &CellHabitat::_cellHabit);
    t.Field("_cellNext", &CellHabitat::_cellNext);
    t.Field("_cellLock", &CellHabitat::_cellLock);
    t.Field("_txtNextPrice", &CellHabitat::_txtNextPrice);
    t.Field("_txtNextName", &CellHabitat::_txtNextName);
    t.Field("_ImgNext", &CellHabitat::_ImgNext);
    t.Field("_ImgUnLock", &CellHabitat::_ImgUnLock);
    t.Field("_ImgGround", &CellHabitat::_ImgGround);
    t.Field("_imgCharacter", &CellHabitat::_imgCharacter);
    t.Field("_txtGPrice", &CellHabitat::_txtGPrice);
    t.Field("_txtCPrice", &CellHabitat::_txtCPrice);
    t.Field("_txtGGet", &CellHabitat::_txtGGet);
    t.Field("_txtCGet", &CellHabitat::_txtCGet);
    t.Field("_txtGName", &CellHabitat::_txtGName);
    t.Field("_txtCName", &CellHabitat::_txtCName);
    t.Field("_txtGLevel", &CellHabitat::_txtGLevel);
    t.Field("_txtCLevel", &CellHabitat::_txtCLevel);
    t.Field("Timer", &CellHabitat::Timer);
    t.Field("_totalPrice", &CellHabitat::_totalPrice);
    t.Field("_cueGround", &CellHabitat::_cueGround);
    t.Field("_cueAnimal", &CellHabitat::_cueAnimal);
    t.Field("_cueNext", &CellHabitat::_cueNext);
    t.Field("_txtGCaption", &CellHabitat::_txtGCaption);
    t.Field("_txtNextCaption", &CellHabitat::_txtNextCaption);
    engine::Methods::Register<CellHabitat>("OnClickUpgrade", &CellHabitat::OnClickUpgrade);
    engine::Methods::Register<CellHabitat>("OnClickCharacterUpgrade", &CellHabitat::OnClickCharacterUpgrade);
}

namespace {

// base * level * factor + base: the product whole (64-bit, so high levels cannot wrap to a
// negative price), then as a float.
int Scaled(int base, int level, float factor) {
    const std::int64_t product = std::int64_t(base) * level;
    return engine::Mathf::RoundToInt(float(product) * factor + float(base));
}

// The stage's saved entry and its ground design row; both empty, and logged, when either is missing.
std::pair<const StageInfoData*, std::shared_ptr<const GroundInfo>> FindStageRows(int idx) {
    const StageInfoData* stage = ZuData::Instance()->GetStageData(idx);
    // Ground rows are numbered from 1 and stages from 0, so stage 0 reads row 1.
    auto g = SpecManager::GetGroundSpec(idx + 1);
    if (stage && g) return {stage, std::move(g)};
    engine::Debug::LogError(fmt::format("CellHabitat: no stage entry or ground row for stage {}", idx));
    return {};
}

// This and the two helpers below skip an empty reference, so a row layout may leave out widgets it
// does not use.
void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetPicture(const engine::Ref<engine::Image>& image, const std::string& picture) {
    if (image) image->sprite = picture;
}

void SetPrice(const engine::Ref<PriceCue>& cue, int price) {
    if (cue) cue->SetPrice(price);
}

// The toast beside a refused upgrade: the reason, or the currency that is short.
void SayRefused(CellHabitat::Refusal refusal, Message shortOf) {
    switch (refusal) {
        case CellHabitat::Refusal::Building: ZuToast::Show(Message::StillBuilding); break;
        case CellHabitat::Refusal::TopLevel: ZuToast::Show(Message::TopLevel); break;
        case CellHabitat::Refusal::None: ZuToast::Show(shortOf); break;
    }
}

}  // namespace

int CellHabitat::GroundLevelPrice(int gupgrade, int glevel) { return Scaled(gupgrade, glevel, 0.1f); }
int CellHabitat::AnimalLevelPrice(int cupgrade, int clevel) { return Scaled(cupgrade, clevel, 0.1f); }
// Grows by a flat 10 per level, unlike the scaled prices: a gget of 50 at level 3 gives 80, which
// the row shows as a percentage.
std::int64_t CellHabitat::GroundIncomeBonus(int gget, int glevel) { return std::int64_t(gget) + std::int64_t(glevel) * 10; }
// Half the base is added per level: a cget of 20 at level 4 gives 80 x 0.5 + 20 = 60.
int CellHabitat::AnimalIncome(int cget, int clevel) { return Scaled(cget, clevel, 0.5f); }

void CellHabitat::Init(int idx, std::function<void()> upgrade) {
    _idx = idx;
    // The idle captions come from the labels themselves and must be read before ShowBuilding below
    // can overwrite them.
    if (_txtGCaption) _idleGCaption = _txtGCaption->text;
    if (_txtNextCaption) _idleNextCaption = _txtNextCaption->text;
    Upgrade();
    OnUpgrade = std::move(upgrade);
    // Called directly because Update reacts only to a change of the flag; a row opened in the
    // middle of a build needs the right caption from the start.
    ShowBuilding(ZuBuild::Instance()->_isBuild);
}

void CellHabitat::Update() {
    const bool building = ZuBuild::Instance()->_isBuild;
    // Labels are written only when the flag flips, not every frame.
    if (building == _showsBuilding) return;
    // A part stood up while the row was shown: its level and price are new too.
    if (!building) Upgrade();
    ShowBuilding(building);
}

void CellHabitat::ShowBuilding(bool building) {
    _showsBuilding = building;
    SetText(_txtGCaption, building ? kBuildingCaption : _idleGCaption);
    SetText(_txtNextCaption, building ? kBuildingCaption : _idleNextCaption);
}

// A running build is tested before the level cap, so at the top level during a build the player is
// told about the build. A missing stage entry gives None; OnClickUpgrade has already returned in
// that case.
CellHabitat::Refusal CellHabitat::GroundRefusal() const {
    if (ZuBuild::Instance()->_isBuild) return Refusal::Building;
    const StageInfoData* stage = ZuData::Instance()->GetStageData(_idx);
    if (stage && stage->glevel >= StageInfoData::kMaxLevel) return Refusal::TopLevel;
    return Refusal::None;
}

// A running build is no obstacle here: animal levels do not go through the builder.
CellHabitat::Refusal CellHabitat::AnimalRefusal() const {
    const StageInfoData* stage = ZuData::Instance()->GetStageData(_idx);
    if (stage && stage->clevel >= StageInfoData::kMaxLevel) return Refusal::TopLevel;
    return Refusal::None;
}

// Despite its name this buys nothing: it redraws the row from the store and can be called at any
// time. Without a stage entry or ground row the widgets keep their old content.
void CellHabitat::Upgrade() {
    ZuData* data = ZuData::Instance();
    const auto [stage, g] = FindStageRows(_idx);
    if (!stage) return;
    if (const StageInfo* info = ZuRes::Instance()->GetStageResourceInfo(_idx)) {
        SetPicture(_ImgGround, info->_ground);
        SetPicture(_ImgNext, info->_ground);
        SetPicture(_ImgUnLock, info->_ground);
        SetPicture(_imgCharacter, info->_animalIcon);
    }
    // The price of the first build is the plain GUpgrade, the same number GroundLevelPrice gives
    // at level 0.
    SetText(_txtNextPrice, Util::ChangeMoney(g->GUpgrade));
    SetPrice(_cueNext, g->GUpgrade);
    // The cues get the same prices as the labels below, but as numbers; change a formula for one
    // and the other must follow.
    SetPrice(_cueGround, GroundLevelPrice(g->GUpgrade, stage->glevel));
    SetPrice(_cueAnimal, AnimalLevelPrice(g->CUpgrade, stage->clevel));
    SetText(_txtNextName, g->GName);
    SetText(_txtGPrice, Util::ChangeMoney(GroundLevelPrice(g->GUpgrade, stage->glevel)));
    SetText(_txtCPrice, Util::ChangeMoney(AnimalLevelPrice(g->CUpgrade, stage->clevel)));
    SetText(_txtGGet, Util::ChangeMoney(GroundIncomeBonus(g->GGet, stage->glevel)) + "%");
    SetText(_txtCGet, Util::ChangeMoney(AnimalIncome(g->CGet, stage->clevel)));
    SetText(_txtGName, g->GName);
    SetText(_txtCName, g->CName);
    SetText(_txtGLevel, std::to_string(stage->glevel));
    SetText(_txtCLevel, std::to_string(stage->clevel));
    SetText(_totalPrice, Util::ChangeMoney(data->TotalGetData(_idx)));
    ZuUi::Instance()->SettingUpgrade();
}

// The gauge above the showcase animal does not refresh its amount by itself, so both click
// handlers call this after a purchase. A stage without a showcase actor or a rented icon is
// skipped.
void CellHabitat::RefreshShowcaseIcon() const {
    const std::vector<engine::Ref<Actor>>& showcase = ZuUi::Instance()->_StageActor;
    if (_idx < 0 || _idx >= int(showcase.size())) return;
    Actor* actor = showcase[size_t(_idx)].Get();
    if (actor && actor->_actorIcon) actor->_actorIcon->ChangeTotalGold();
}

void CellHabitat::OnClickUpgrade() {
    ZuData* data = ZuData::Instance();
    const auto [stage, g] = FindStageRows(_idx);
    if (!stage) return;
    // Refusals come before the payment: Builder::SetUpgrade ignores calls during a build, so gold
    // taken then would buy nothing.
    if (const Refusal refusal = GroundRefusal(); refusal != Refusal::None) {
        SayRefused(refusal, Message::NotEnoughGold);
        return;
    }
    // A negative amount spends. A false result means the purchase did not go through, and the
    // handler stops before the builder is called.
    if (!data->SaveGold(-GroundLevelPrice(g->GUpgrade, stage->glevel))) {
        SayRefused(Refusal::None, Message::NotEnoughGold);
        return;
    }
    Upgrade();
    RefreshShowcaseIcon();
    // The builder may close the popup, which destroys this row at once: keep what is needed.
    const std::function<void()> upgrade = OnUpgrade;
    const engine::Ref<CellHabitat> self(this);
    if (upgrade) upgrade();
    // A complete stage's level is saved at once and the popup stays open: show the new level
    // and price instead of the ones just paid.
    if (self) self->Upgrade();
}

void CellHabitat::OnClickCharacterUpgrade() {
    ZuData* data = ZuData::Instance();
    const auto [stage, g] = FindStageRows(_idx);
    if (!stage) return;
    // Read once, before paying, so the price and the saved level rest on the same number: from
    // level 4 the player pays the price for 4 and 5 is stored.
    const int clevel = stage->clevel;
    if (const Refusal refusal = AnimalRefusal(); refusal != Refusal::None) {
        SayRefused(refusal, Message::NotEnoughHearts);
        return;
    }
    if (!data->SaveHeart(-AnimalLevelPrice(g->CUpgrade, clevel))) {
        SayRefused(Refusal::None, Message::NotEnoughHearts);
        return;
    }
    // Saved only after the hearts are paid, and before Upgrade, which reads the new level back
    // from the store.
    data->SaveStageData(_idx, 0, clevel + 1);
    Upgrade();
    RefreshShowcaseIcon();
}

// Uses the same prices and level caps as the click handlers, so a change to either has to be made
// in both. A running build is not considered. Stages above the newest, or without their data, give
// false.
bool CellHabitat::HasPayableUpgrade(int idx) {
    ZuData* data = ZuData::Instance();
    const int last = ZuUi::ClampedLastStage();
    const StageInfoData* stage = data->GetStageData(idx);
    auto g = SpecManager::GetGroundSpec(idx + 1);
    if (idx > last || !stage || !g) return false;
    // The newest stage before its first build shows only the build (PopupBuild::Init).
    const StageInfoData* newest = data->GetStageData(last);
    // Before the first build, hearts for an animal level do not count. With a GUpgrade of 500,
    // exactly 500 gold is enough and 499 is not.
    if (idx == last && newest && newest->glevel == 0) return data->_gold >= GroundLevelPrice(g->GUpgrade, 0);
    // Each upgrade is judged against its own cap and currency, so a stage with its ground at the
    // top level can still qualify through its animal.
    const bool ground = stage->glevel < StageInfoData::kMaxLevel && data->_gold >= GroundLevelPrice(g->GUpgrade, stage->glevel);
    const bool animal = stage->clevel < StageInfoData::kMaxLevel && data->_heart >= AnimalLevelPrice(g->CUpgrade, stage->clevel);
    return ground || animal;
}
