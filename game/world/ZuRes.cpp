/*
 * Turns the resource lists from set-up data into maps that are searched by _idx. The Describe
 * functions and the registration tie each data key to its member, Awake copies the lists into the
 * maps, and the index getters search only those maps, so a lookup before Awake finds nothing.
 * CurrencyPicture reads its list directly.
 */
#include "world/ZuRes.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

// The key strings are the names used in the set-up data, so renaming one means changing the data
// as well.
void AnimalInfo::Describe(engine::TypeBuilder<AnimalInfo>& t) {
    t.Field("_idx", &AnimalInfo::_idx);
    t.Field("_animalIcon", &AnimalInfo::_animalIcon);
    t.Field("_allAnimal", &AnimalInfo::_allAnimal);
    t.Field("_animalModels", &AnimalInfo::_animalModels);
    t.Field("_eggModels", &AnimalInfo::_eggModels);
    t.Field("_sprEgg", &AnimalInfo::_sprEgg);
    t.Field("_name", &AnimalInfo::_name);
}

void StageInfo::Describe(engine::TypeBuilder<StageInfo>& t) {
    t.Field("_idx", &StageInfo::_idx);
    t.Field("_ground", &StageInfo::_ground);
    t.Field("_animalIcon", &StageInfo::_animalIcon);
    t.Field("_name", &StageInfo::_name);
}

void SpecialAnimalInfo::Describe(engine::TypeBuilder<SpecialAnimalInfo>& t) {
    t.Field("_idx", &SpecialAnimalInfo::_idx);
    t.Field("_animalIcon", &SpecialAnimalInfo::_animalIcon);
    t.Field("_animalModels", &SpecialAnimalInfo::_animalModels);
    t.Field("_name", &SpecialAnimalInfo::_name);
}

void BulidInfo::Describe(engine::TypeBuilder<BulidInfo>& t) {
    t.Field("_idx", &BulidInfo::_idx);
    t.Field("_objBuild", &BulidInfo::_objBuild);
}

IDLEPARK_REGISTER_COMPONENT(ZuRes, engine::Behaviour) {
    t.Field("_build", &ZuRes::_build);
    t.Field("_animal", &ZuRes::_animal);
    t.Field("_stage", &ZuRes::_stage);
    t.Field("_special", &ZuRes::_special);
    t.Field("_currency", &ZuRes::_currency);
    t.Field("_roulette", &ZuRes::_roulette);
}

namespace {

template <class Info>
void FillByIndex(std::map<int, Info>& dic, const std::vector<Info>& list, const char* listName) {
    dic.clear();
    for (const Info& info : list) {
        // emplace leaves an existing key alone and returns false in second: of two entries with
        // _idx 3 the earlier stays and the later is only logged.
        if (!dic.emplace(info._idx, info).second)
            engine::Debug::LogError(fmt::format("ZuRes: {} has _idx {} twice; the first entry keeps it", listName, info._idx));
    }
}

template <class Info>
const Info* FindByIndex(const std::map<int, Info>& dic, int idx) {
    // find, unlike operator[], adds no entry for an unknown index. The pointer returned leads into
    // the map itself, so clearing the map ends it.
    auto it = dic.find(idx);
    return it == dic.end() ? nullptr : &it->second;
}

}  // namespace

void ZuRes::Awake() {
    MonoSingleton<ZuRes>::Awake();
    // When another instance holds the singleton, this one leaves its maps empty.
    if (_instance.Get() != this) return;
    FillByIndex(_buildDic, _build, "_build");
    FillByIndex(_animalDic, _animal, "_animal");
    FillByIndex(_stagelDic, _stage, "_stage");
    FillByIndex(_specialDic, _special, "_special");
}

const BulidInfo* ZuRes::GetSymbolResourceInfo(int idx) const { return FindByIndex(_buildDic, idx); }
const AnimalInfo* ZuRes::GetAnimalResourceInfo(int idx) const { return FindByIndex(_animalDic, idx); }
const StageInfo* ZuRes::GetStageResourceInfo(int idx) const { return FindByIndex(_stagelDic, idx); }
const SpecialAnimalInfo* ZuRes::GetSpecialResourceInfo(int idx) const { return FindByIndex(_specialDic, idx); }

std::string ZuRes::CurrencyPicture(int type) const {
    // With five pictures the valid types are 0 to 4; -1 and 5 give an empty string.
    if (type < 0 || type >= int(_currency.size())) return {};
    return _currency[size_t(type)];
}
