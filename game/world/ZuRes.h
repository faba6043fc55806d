#pragma once
// The resource registry: the scene's lists of animal, stage, special-animal and building
// resources (pictures, names, object templates), made searchable by index when the scene
// wakes, and the currency and roulette picture lists. Nothing here is written by code after
// the creation step; the lists come from set-up data:
//
//   {"type": "ZuRes",
//    "_animal": [{"_idx": 0, "_animalIcon": "stage1", "_animalModels": ["#templates/animals/Animal_0_0"],
//                 "_eggModels": "#templates/eggs/Egg_0", "_sprEgg": "egg", "_name": "Meadow Egg"}],
//    "_currency": ["coin", "heart", "jewel", "egg", "incubator"]}
//
// Pictures are registered picture names ("coin" is assets/pictures/coin.svg).
#include <map>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

// The animal kinds of one stage.
struct AnimalInfo {
    int _idx = 0;                                            // stage index of the kinds
    std::string _animalIcon;                                 // picture of the stage's animal
    std::vector<std::string> _allAnimal;                     // picture per kind, by chaIdx
    std::vector<engine::Ref<engine::GameObject>> _animalModels;  // template per kind, by chaIdx
    engine::Ref<engine::GameObject> _eggModels;              // the stage's egg model template
    std::string _sprEgg;                                     // picture of the egg
    std::string _name;                                       // name shown for the stage's egg

    static void Describe(engine::TypeBuilder<AnimalInfo>& t);
};

struct StageInfo {
    int _idx = 0;              // stage index
    std::string _ground;       // picture of the stage's ground
    std::string _animalIcon;   // picture of the stage's animal
    std::string _name;

    static void Describe(engine::TypeBuilder<StageInfo>& t);
};

struct SpecialAnimalInfo {
    int _idx = 0;                                  // index of the special animal (100: the penguin)
    std::string _animalIcon;
    engine::Ref<engine::GameObject> _animalModels; // one template
    std::string _name;

    static void Describe(engine::TypeBuilder<SpecialAnimalInfo>& t);
};

struct BulidInfo {
    int _idx = 0;
    std::vector<engine::Ref<engine::GameObject>> _objBuild;  // scene objects

    static void Describe(engine::TypeBuilder<BulidInfo>& t);
};

class ZuRes : public MonoSingleton<ZuRes> {
public:
    std::map<int, BulidInfo> _buildDic;
    std::vector<BulidInfo> _build;
    std::map<int, AnimalInfo> _animalDic;
    std::vector<AnimalInfo> _animal;    // its length is the number of stages offered for eggs
    std::map<int, StageInfo> _stagelDic;
    std::vector<StageInfo> _stage;
    std::map<int, SpecialAnimalInfo> _specialDic;
    std::vector<SpecialAnimalInfo> _special;
    std::vector<std::string> _currency;  // by eIconCurrency: coin, heart, jewel, egg, incubator
    std::vector<std::string> _roulette;  // the roulette's prize pictures

    // Registers, then fills the four maps from the lists (build, animal, stage, special),
    // each entry under its _idx. A repeated _idx keeps the first entry (logged).
    void Awake() override;

    // The entry under `idx`, or nullptr. Valid while the registry lives.
    const BulidInfo* GetSymbolResourceInfo(int idx) const;
    const AnimalInfo* GetAnimalResourceInfo(int idx) const;
    const StageInfo* GetStageResourceInfo(int idx) const;
    const SpecialAnimalInfo* GetSpecialResourceInfo(int idx) const;

    // The currency picture of eIconCurrency value `type`; empty when the list has no such entry.
    std::string CurrencyPicture(int type) const;
};
