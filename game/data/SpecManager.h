#pragma once
// The design tables, loaded once when the scene's SpecManager object is created and shared
// class-wide: every lookup is static and works without a registered instance. Rows are
// returned as the stored records themselves (read only); a lookup that matches nothing
// returns nullptr. Each load replaces the lists and the maps whole.
//
//   SpecManager::GetGroundSpec(stage + 1)      ground rows go by Rno = stage index + 1
//   SpecManager::GetCharacterSpec(stage, k)    character rows by Rno = stage index, ChaIdx = k
//   for (const auto& s : SpecManager::_characterSpec) total += s->NomalProd;
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DontMonoSingleton.h"
#include "data/CharacterSpec.h"
#include "data/GroundInfo.h"
#include "data/Shop.h"

class SpecManager : public DontMonoSingleton<SpecManager> {
public:
    static inline std::vector<std::shared_ptr<const CharacterSpec>> _characterSpec;        // file order
    static inline std::map<int, std::shared_ptr<const CharacterSpec>> _characterDataDic;   // by Index
    static inline std::vector<std::shared_ptr<const Shop>> _shopData;                      // file order
    static inline std::map<int, std::shared_ptr<const Shop>> _shopDic;                     // by Rno
    static inline std::vector<std::shared_ptr<const GroundInfo>> _groundData;              // file order
    static inline std::map<int, std::shared_ptr<const GroundInfo>> _groundDic;             // by Rno

    // The creation step: loads the tables. It replaces the persistent-singleton step, so the
    // object is not registered by it and not kept across a scene change.
    void Awake() override;

    // Reads "LocalSpec/CharacterData", "LocalSpec/Shop" and "LocalSpec/GroundInfo" from the
    // resources. An empty or missing table logs an error and stays empty; the others still load.
    // With a duplicate key the first row keeps the key (an error is logged); the later row stays
    // in the list.
    static void LoadTables();
    // The resource path of the first table the game needs that holds no rows (missing, or
    // none of its rows could be read); empty when all three loaded.
    static std::string MissingTable();

    static std::shared_ptr<const CharacterSpec> GetHeroSpec(int Index);              // by Index
    static const std::vector<std::shared_ptr<const CharacterSpec>>& GetCharacterList();
    static std::shared_ptr<const CharacterSpec> GetCharacterSpec(int idx, int chaidx);  // first in file order
    static std::shared_ptr<const GroundInfo> GetGroundSpec(int Index);              // by Rno
    static std::shared_ptr<const Shop> GetShopSpec(int Index);                      // by Rno
    // A new list of the shop rows of group `Index` (their Index column), in file order.
    static std::vector<std::shared_ptr<const Shop>> GetShopsSpec(int Index);
};
