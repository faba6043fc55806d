/*
 * Turns one reusable icon into a tap button, an income gauge or a countdown, and moves it between
 * those kinds. Init sets the kind and its actions, Update runs the gauge or countdown each frame,
 * and a button listener runs the click action. For an egg the kinds follow one another: the Timer
 * kind counts down, re-inits itself as an Incubator button, and OnClickIncubator ends by making it
 * the Egg button. ZuData::_incubator links these steps: it holds the stage the hatch is drawn for,
 * or -1 when no egg incubates.
 */
#include "world/ActorIcon.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/CharacterSpec.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "data/ZuTimer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "mainscreen/ZuCelebration.h"
#include "mainscreen/ZuToast.h"
#include "mainscreen/ZuUi.h"
#include "text/Util.h"
#include "text/Utils.h"
#include "world/EggActor.h"
#include "world/ZuRes.h"
#include "world/ZuSpawn.h"

// The two actions are not among these fields: they are code, so they exist only after Init has
// been given them.
IDLEPARK_REGISTER_COMPONENT(ActorIcon, engine::Behaviour) {
    t.Field("eIconType", &ActorIcon::eIconType);
    t.Field("eCurrencyType", &ActorIcon::eCurrencyType);
    t.Field("_sldAuto", &ActorIcon::_sldAuto);
    t.Field("_btnIcon", &ActorIcon::_btnIcon);
    t.Field("_timerIcon", &ActorIcon::_timerIcon);
    t.Field("_hearEffect", &ActorIcon::_hearEffect);
    t.Field("_txtTimer", &ActorIcon::_txtTimer);
    t.Field("_imgIcon", &ActorIcon::_imgIcon);
    t.Field("_totalCoin", &ActorIcon::_totalCoin);
    t.Field("_idx", &ActorIcon::_idx);
}

// Runs again on the same object for each change of kind, also from Update and OnClickIncubator, so
// it first undoes whatever the previous kind had switched on. A kind that needs no action passes
// an empty function, and the callers of the actions test for that.
void ActorIcon::Init(eIconEvenyType type, eIconCurrency curType, std::function<void(engine::Slider*)> autoActoin,
                     std::function<void()> clickAction, int idx) {
    _idx = idx;
    _autoAction = nullptr;
    _clickAction = nullptr;
    engine::Button* button = _btnIcon ? _btnIcon->GetComponent<engine::Button>() : nullptr;
    if (button) button->onClick.RemoveAllListeners();

    if (_btnIcon) _btnIcon->SetActive(false);
    if (_sldAuto) _sldAuto->gameObject()->SetActive(false);
    if (_timerIcon) _timerIcon->SetActive(false);

    eIconType = type;
    eCurrencyType = curType;
    _autoAction = std::move(autoActoin);
    _clickAction = std::move(clickAction);

    // Must come after _idx and eIconType are set, because it reads both. For kinds other than Auto
    // it returns at once.
    ChangeTotalGold();

    switch (type) {
        case eIconEvenyType::Timer:
            if (_timerIcon) _timerIcon->SetActive(true);
            break;
        case eIconEvenyType::Auto:
            if (_sldAuto) _sldAuto->gameObject()->SetActive(true);
            break;
        case eIconEvenyType::Click:
            if (_btnIcon) _btnIcon->SetActive(true);
            if (button) {
                // The listener keeps a Ref, not a bare pointer, and looks up both the icon and its
                // _clickAction at the moment of the tap, so an icon that is gone or has no action
                // ignores it.
                engine::Ref<ActorIcon> self(this);
                button->onClick.AddListener([self] {
                    if (ActorIcon* icon = self.Get(); icon && icon->_clickAction) icon->_clickAction();
                });
            }
            break;
        case eIconEvenyType::None: break;
    }

    const int picture = int(curType);
    // A currency outside Coin..Incubator, or one without a picture name, leaves the sprite as it
    // is.
    if (_imgIcon && picture >= 0 && picture <= int(eIconCurrency::Incubator)) {
        std::string sprite = ZuRes::Instance()->CurrencyPicture(picture);
        if (!sprite.empty()) _imgIcon->sprite = sprite;
    }
    // A countdown shows its time (or the hatch button) from the frame it is made in, not
    // from its first frame step.
    if (type == eIconEvenyType::Timer) Update();
}

// The amount is read once per call and not refreshed by Update. Code that changes a stage's income
// has to call this itself, as Builder::ShowIncome and CellHabitat::RefreshShowcaseIcon do.
void ActorIcon::ChangeTotalGold() {
    if (eIconType != eIconEvenyType::Auto || !_totalCoin) return;
    _totalCoin->text = Util::ChangeMoney(ZuData::Instance()->TotalGetData(_idx));
}

void ActorIcon::Update() {
    if (eIconType == eIconEvenyType::Auto) {
        if (!_autoAction) return;
        _autoAction(_sldAuto.Get());
    } else if (eIconType == eIconEvenyType::Timer) {
        // With no egg incubating there is no time to count, so the text stays as it is.
        if (ZuData::Instance()->_incubator == -1) return;
        ZuTimer* timer = ZuTimer::Instance();
        int s = timer->GetEggSpendTime();
        if (s > EggActor::kIncubationSeconds) {
            // The wall clock went back while the egg incubated: the wait never grows past a
            // whole incubation. The hatch moment is pulled in to now + twelve hours, so the
            // countdown reads 12:00:00 and runs on from there; it does not hatch early.
            timer->SaveEggSecondTime(EggActor::kIncubationSeconds);
            s = EggActor::kIncubationSeconds;
        }
        // Zero still counts as waiting: at 1 and 0 the countdown is drawn, and -1 is the first
        // value that brings the button.
        if (s < 0) {
            engine::Debug::Log("부화1111111111111111111");
            engine::Ref<ActorIcon> self(this);
            Init(eIconEvenyType::Click, eIconCurrency::Incubator, {}, [self] {
                if (ActorIcon* icon = self.Get()) icon->OnClickIncubator();
            });
            // The icon is a Click icon from here on; going on would write the negative time into
            // the countdown text.
            return;
        }
        if (_txtTimer) {
            std::string text = Utils::GetReplaceTime3(s);
            // The label is assigned only when the string differs, so about once a second and not
            // every frame.
            if (_txtTimer->text != text) _txtTimer->text = std::move(text);
        }
    }
}

void ActorIcon::OnClickIncubator() {
    ZuData* data = ZuData::Instance();
    const int stage = data->_incubator;
    // The draw comes before anything is changed, so the early return below leaves the egg, its
    // model and _incubator untouched.
    std::shared_ptr<const CharacterSpec> spec = RandomValue(stage);
    if (!spec) {
        // Nothing can hatch from it: keep the egg (and its model) rather than lose it.
        engine::Debug::LogError(fmt::format("OnClickIncubator: the animal table has no kind for stage {}", stage));
        return;
    }
    ZuUi* ui = ZuUi::Instance();
    if (ui->_eggModel) engine::Destroy(ui->_eggModel.Get());
    ui->_eggModel = nullptr;

    ZuSpawn* spawn = ZuSpawn::Instance();
    // Whether the animal was placed is read from the growth of _chaList, so the size has to be
    // taken before the spawn.
    const size_t before = spawn->_chaList.size();
    spawn->SpawnCharacter(spec->Rno, spec->ChaIdx, false);
    // The hatched animal belongs to the player: keep it in the saved animal list, so it
    // comes back after a restart. A full park places nothing, and then nothing is kept.
    if (spawn->_chaList.size() > before) {
        data->SaveCharacterData(spec->Rno, spec->ChaIdx);
        ZuCelebration::AnimalHatched(spec->Rno, spec->ChaIdx);
    } else {
        ZuToast::Show(Message::ParkFull);
    }

    data->_incubator = -1;
    data->SaveUserData();
    Init(eIconEvenyType::Click, eIconCurrency::Egg, {}, [] { ZuUi::Instance()->OnClickPopupEgg(); }, 0);
}

// Rows match when Rno equals the stage number itself, without the +1 that GetGroundSpec needs.
// Empty table entries are skipped.
std::shared_ptr<const CharacterSpec> ActorIcon::RandomValue(int type) {
    std::vector<std::shared_ptr<const CharacterSpec>> rows;
    for (const auto& row : SpecManager::GetCharacterList())
        if (row && row->Rno == type) rows.push_back(row);
    if (rows.empty()) return nullptr;
    return PickByEggProd(rows, engine::Random::value());
}

// The random number comes in as an argument, so the draw can be repeated with a known value.
std::shared_ptr<const CharacterSpec> ActorIcon::PickByEggProd(
    const std::vector<std::shared_ptr<const CharacterSpec>>& rows, float unit) {
    return PickByWeight(rows, &CharacterSpec::EggProd, unit);
}
