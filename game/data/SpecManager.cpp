/*
 * Loads three tables into class-wide lists and builds an index by number over each. List and map
 * share the same records, so a pointer handed out earlier stays valid after a reload replaces
 * both. LoadTables must run before the lookups, which until then find nothing; MissingTable tells
 * afterwards whether a table came out empty.
 */
#include "data/SpecManager.h"

#include <string>
#include <string_view>

#include "data/CsvLoader.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(SpecManager, DontMonoSingleton<SpecManager>) {}

namespace {

constexpr std::string_view kCharacterTable = "LocalSpec/CharacterData";
constexpr std::string_view kShopTable = "LocalSpec/Shop";
constexpr std::string_view kGroundTable = "LocalSpec/GroundInfo";

template <class R>
std::vector<std::shared_ptr<const R>> ReadTable(std::string_view path) {
    std::vector<std::shared_ptr<const R>> rows;
    for (R& r : CsvLoader::Load<R>(path)) rows.push_back(std::make_shared<const R>(std::move(r)));
    return rows;
}

template <class R, class Key>
std::map<int, std::shared_ptr<const R>> KeyRows(std::string_view table, const char* keyName,
                                                const std::vector<std::shared_ptr<const R>>& rows, Key key) {
    std::map<int, std::shared_ptr<const R>> byKey;
    for (const auto& row : rows) {
        // emplace leaves an existing entry alone and returns false in second, so the first row
        // wins; assigning through [] would let the last one win.
        if (!byKey.emplace(key(*row), row).second)
            engine::Debug::LogError(std::string(table) + ": " + keyName + " " + std::to_string(key(*row)) +
                                    " appears twice; the first row keeps it.");
    }
    return byKey;
}

}  // namespace

void SpecManager::Awake() { LoadTables(); }

void SpecManager::LoadTables() {
    _characterSpec = ReadTable<CharacterSpec>(kCharacterTable);
    if (_characterSpec.empty()) engine::Debug::LogError("플레이어 로컬스펙 로드 실패.");
    // The map is built from the list just loaded, so the list has to be assigned first. An empty
    // list simply gives an empty map.
    _characterDataDic = KeyRows(kCharacterTable, "Index", _characterSpec, [](const CharacterSpec& r) { return r.Index; });

    _shopData = ReadTable<Shop>(kShopTable);
    if (_shopData.empty()) engine::Debug::LogError("상점 정보 로드 실패.");
    _shopDic = KeyRows(kShopTable, "Rno", _shopData, [](const Shop& r) { return r.Rno; });

    _groundData = ReadTable<GroundInfo>(kGroundTable);
    if (_groundData.empty()) engine::Debug::LogError("지형 정보 로드 실패.");
    _groundDic = KeyRows(kGroundTable, "Rno", _groundData, [](const GroundInfo& r) { return r.Rno; });
}

std::string SpecManager::MissingTable() {
    if (_characterSpec.empty()) return std::string(kCharacterTable);
    if (_shopData.empty()) return std::string(kShopTable);
    if (_groundData.empty()) return std::string(kGroundTable);
    return {};
}

namespace {
template <class R>
std::shared_ptr<const R> Lookup(const std::map<int, std::shared_ptr<const R>>& map, int key) {
    // find is used because [] would add an empty entry for an unknown key, and cannot be called on
    // a const map.
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

std::shared_ptr<const CharacterSpec> SpecManager::GetHeroSpec(int Index) { return Lookup(_characterDataDic, Index); }

const std::vector<std::shared_ptr<const CharacterSpec>>& SpecManager::GetCharacterList() { return _characterSpec; }

std::shared_ptr<const CharacterSpec> SpecManager::GetCharacterSpec(int idx, int chaidx) {
    // _characterDataDic is keyed by Index, so a pair of Rno and ChaIdx needs a scan of the list.
    for (const auto& s : _characterSpec)
        if (s->Rno == idx && s->ChaIdx == chaidx) return s;
    return nullptr;
}

std::shared_ptr<const GroundInfo> SpecManager::GetGroundSpec(int Index) { return Lookup(_groundDic, Index); }

std::shared_ptr<const Shop> SpecManager::GetShopSpec(int Index) { return Lookup(_shopDic, Index); }

std::vector<std::shared_ptr<const Shop>> SpecManager::GetShopsSpec(int Index) {
    std::vector<std::shared_ptr<const Shop>> out;
    // Here the argument is matched with the group column, whereas GetShopSpec looks its argument
    // up as Rno.
    for (const auto& s : _shopData)
        if (s->Index == Index) out.push_back(s);
    return out;
}
