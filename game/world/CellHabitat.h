#pragma once
// One row of the build popup: a stage's ground and animal levels, their prices and incomes,
// and the two paid upgrades. The row template holds three layouts; PopupBuild switches on the
// one that fits the stage: `_cellHabit` (upgradeable), `_cellNext` (the newest stage, not built
// yet) or `_cellLock` (locked).
//
// Prices and incomes (g = glevel, c = clevel): each product of two integers is taken whole,
// then as a 32-bit float times the factor plus the base, rounded half to even.
//   ground level price   GUpgrade * g * 0.1 + GUpgrade      (gold)
//   animal level price   CUpgrade * c * 0.1 + CUpgrade      (hearts)
//   ground income bonus  GGet + g * 10                      (percent)
//   animal income        CGet * c * 0.5 + CGet              (gold)
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PriceCue;

class CellHabitat : public engine::Behaviour {
public:
    // Why a paid upgrade of the row takes nothing: a part is still rising (the builders raise
    // one at a time, so a ground level paid now would raise nothing), or the level is the
    // highest a stage can have.
    enum class Refusal { None, Building, TopLevel };
    static constexpr const char* kBuildingCaption = "Building";

    int _idx = 0;                       // stage index
    std::function<void()> OnUpgrade;    // run after a paid ground upgrade (the builder's SetUpgrade)
    engine::Ref<engine::GameObject> _cellHabit;
    engine::Ref<engine::GameObject> _cellNext;
    engine::Ref<engine::GameObject> _cellLock;
    engine::Ref<engine::Text> _txtNextPrice;
    engine::Ref<engine::Text> _txtNextName;
    engine::Ref<engine::Image> _ImgNext;
    engine::Ref<engine::Image> _ImgUnLock;
    engine::Ref<engine::Image> _ImgGround;
    engine::Ref<engine::Image> _imgCharacter;
    engine::Ref<engine::Text> _txtGPrice;
    engine::Ref<engine::Text> _txtCPrice;
    engine::Ref<engine::Text> _txtGGet;
    engine::Ref<engine::Text> _txtCGet;
    engine::Ref<engine::Text> _txtGName;
    engine::Ref<engine::Text> _txtCName;
    engine::Ref<engine::Text> _txtGLevel;
    engine::Ref<engine::Text> _txtCLevel;
    int Timer = 5;
    engine::Ref<engine::Text> _totalPrice;
    engine::Ref<engine::Text> _txtGCaption;     // the ground upgrade's caption: kBuildingCaption while a part rises
    engine::Ref<engine::Text> _txtNextCaption;  // the first build's caption, likewise
    // The cues on the three paid buttons (the ground and animal upgrades, the first build):
    // each shows whether its price can be paid now.
    engine::Ref<PriceCue> _cueGround;
    engine::Ref<PriceCue> _cueAnimal;
    engine::Ref<PriceCue> _cueNext;

    void Init(int idx, std::function<void()> upgrade);
    // Fills the texts and pictures from the stage's levels, then refreshes the main screen's
    // upgrade panel.
    void Upgrade();
    // Every frame: the upgrade captions say whether a part is rising; when it has risen, the
    // row shows the new level and price.
    void Update() override;
    // Gold for the next ground level; refused (nothing happens) when the gold is short or
    // GroundRefusal() names a reason.
    void OnClickUpgrade();
    // Hearts for the next animal level; refused when the hearts are short or AnimalRefusal()
    // names a reason.
    void OnClickCharacterUpgrade();
    Refusal GroundRefusal() const;
    Refusal AnimalRefusal() const;

    // Whether the build popup's row of stage `idx` offers an upgrade the balances pay now, in
    // the layout the popup gives it (a locked row offers none, the newest stage before its
    // first build only the build, the highest level nothing more).
    static bool HasPayableUpgrade(int idx);

    static int GroundLevelPrice(int gupgrade, int glevel);
    static int AnimalLevelPrice(int cupgrade, int clevel);
    static std::int64_t GroundIncomeBonus(int gget, int glevel);
    static int AnimalIncome(int cget, int clevel);

private:
    void RefreshShowcaseIcon() const;
    void ShowBuilding(bool building);

    bool _showsBuilding = false;
    std::string _idleGCaption, _idleNextCaption;  // the template's captions, shown when no part rises
};
