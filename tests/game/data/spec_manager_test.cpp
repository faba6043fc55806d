// SpecManager over small fixture tables: the lookups and their two key columns, duplicate
// keys, missing or empty tables, and the creation step that loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/SpecManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

// SpecManager keeps its tables in static members, so what one test loads is still there for the
// next. The fixture therefore puts back both the resource root and the tables when a test ends.
class SpecTables : public ::testing::Test {
protected:
    void TearDown() override {
        // Leave the shipped tables loaded for whoever runs next.
        Resources::SetRoot(previousRoot_);
        // Created before the reload, so messages from the reload do not mix with those of the
        // finished test.
        LogCapture quiet;
        SpecManager::LoadTables();
    }
    // The root has to be set first, because LoadTables reads from whatever root is current when it
    // runs.
    void LoadFixture(const std::string& name) {
        Resources::SetRoot(std::filesystem::path(IDLEPARK_TEST_FIXTURES) / name);
        SpecManager::LoadTables();
    }

    Engine engine_;
    // Read while the fixture is being constructed, before a test body can change the root.
    std::filesystem::path previousRoot_ = Resources::Root();
};

// Reduces rows to their keys in the order given, so one comparison covers which rows were found,
// how many and in what order.
std::vector<int> Rnos(const std::vector<std::shared_ptr<const Shop>>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r->Rno);
    return out;
}

}  // namespace

TEST_F(SpecTables, GroundRowsAreKeyedByRnoCountedFromOne) {
    LoadFixture("LocalSpecSmall");
    // The keys run from 1 to 8, so 0 and 9 are the nearest misses on either side. A missing key
    // gives null, which callers have to check.
    EXPECT_EQ(SpecManager::GetGroundSpec(0), nullptr);
    EXPECT_EQ(SpecManager::GetGroundSpec(9), nullptr);
    auto first = SpecManager::GetGroundSpec(1);
    ASSERT_NE(first, nullptr);
    // Compares pointers, not contents: the list and the lookup share one row, and no copy is made.
    EXPECT_EQ(first, SpecManager::_groundData.front()) << "the stored row itself";
    EXPECT_EQ(first->GName, "Ground 1");
    EXPECT_EQ(first->CName, "Track 1");
    EXPECT_EQ(first->GUpgrade, 1000);
    EXPECT_EQ(first->CGet, 10);
    EXPECT_EQ(SpecManager::GetGroundSpec(8)->GGet, 40);
}

TEST_F(SpecTables, CharacterRowsSkipHashColumnsMatchPaddedHeadersAndTheFirstOfAKindWins) {
    // The capture has to exist before the load, since the duplicate key is reported while the
    // tables are being read.
    LogCapture log;
    LoadFixture("LocalSpecSmall");
    ASSERT_EQ(SpecManager::GetCharacterList().size(), 4u);
    EXPECT_EQ(SpecManager::_characterSpec[0]->Name, "Rabbit") << "\" Name \" fills Name";
    EXPECT_EQ(SpecManager::_characterSpec[0]->Index, 1) << "the #Memo column is not read into anything";

    // Characters have two separate keys: the pair of Rno and ChaIdx used here, and the Index used
    // by GetHeroSpec further down.
    auto lamb = SpecManager::GetCharacterSpec(0, 1);
    ASSERT_NE(lamb, nullptr);
    EXPECT_EQ(lamb->Name, "Lamb") << "two rows of kind (0, 1): the first in the file";
    EXPECT_EQ(SpecManager::GetCharacterSpec(1, 5), nullptr);

    // Index 3 is used twice: the first row keeps the key, both stay in the list.
    EXPECT_EQ(SpecManager::GetHeroSpec(3)->Name, "Second Lamb");
    EXPECT_EQ(SpecManager::GetHeroSpec(99), nullptr);
    EXPECT_EQ(SpecManager::GetCharacterSpec(1, 0)->Name, "Parrot");
    EXPECT_EQ(log.Count(LogLevel::Error, "LocalSpec/CharacterData: Index 3 appears twice; the first row keeps it."), 1);
    // Two rows share the kind (0, 1) as well, but that is not reported. The one error is for the
    // repeated Index.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(SpecTables, ShopRowsByRnoAndByGroup) {
    LoadFixture("LocalSpecSmall");
    ASSERT_NE(SpecManager::GetShopSpec(10), nullptr);
    EXPECT_EQ(SpecManager::GetShopSpec(10)->Pid, "box, common");
    EXPECT_FLOAT_EQ(SpecManager::GetShopSpec(20)->Price, 20.5f);
    // The fixture uses 1 as a group number and not as an Rno, so this lookup and the group lookup
    // below would give themselves away if they mixed up the two columns.
    EXPECT_EQ(SpecManager::GetShopSpec(1), nullptr) << "the group number is not the key";
    EXPECT_EQ(Rnos(SpecManager::GetShopsSpec(1)), (std::vector<int>{10, 11})) << "file order";
    // An unknown group gives an empty list, where the lookups of a single row give null.
    EXPECT_TRUE(SpecManager::GetShopsSpec(7).empty());
}

TEST_F(SpecTables, MissingAndEmptyTablesLogTheirErrorAndTheOthersStillLoad) {
    {
        LogCapture log;
        LoadFixture("LocalSpecPartial");  // characters: header only; shop: no file; ground: one row
        EXPECT_EQ(log.Count(LogLevel::Error, "플레이어 로컬스펙 로드 실패."), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "상점 정보 로드 실패."), 1);
        // A file with a header but no rows is reported just as a missing file is, and the ground
        // table, which has a row, adds no error.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
        EXPECT_EQ(SpecManager::GetGroundSpec(1)->GName, "Only Ground");
        EXPECT_EQ(SpecManager::GetGroundSpec(2), nullptr) << "nothing is left from an earlier load";
        EXPECT_TRUE(SpecManager::_characterSpec.empty());
        EXPECT_TRUE(SpecManager::_characterDataDic.empty());
        EXPECT_EQ(SpecManager::GetCharacterSpec(0, 0), nullptr);
        EXPECT_TRUE(SpecManager::GetShopsSpec(1).empty());
    }
    {
        LogCapture log;
        LoadFixture("LocalSpecNone");  // no such folder: all three tables are missing
        // An assertion rather than an expectation, because the next lines index the entries. They
        // also fix the loading order: characters, shop, ground.
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 3);
        EXPECT_EQ(log.Entries()[0].text, "플레이어 로컬스펙 로드 실패.");
        EXPECT_EQ(log.Entries()[1].text, "상점 정보 로드 실패.");
        EXPECT_EQ(log.Entries()[2].text, "지형 정보 로드 실패.");
        EXPECT_EQ(SpecManager::GetGroundSpec(1), nullptr);
    }
}

TEST_F(SpecTables, TheSceneObjectsCreationStepLoadsWithoutRegisteringOrPersisting) {
    // Sets the root without LoadFixture, which would load the tables itself and leave nothing for
    // the creation step to prove.
    Resources::SetRoot(std::filesystem::path(IDLEPARK_TEST_FIXTURES) / "LocalSpecSmall");
    // With the lookup emptied, a row found after AddComponent can only have come from the
    // component's creation step.
    SpecManager::_groundDic.clear();
    GameObject* go = GameObject::Create("SpecManager");
    SpecManager* manager = go->AddComponent<SpecManager>();
    EXPECT_NE(SpecManager::GetGroundSpec(1), nullptr);
    EXPECT_EQ(go->scene(), &engine_.activeScene()) << "not moved to the objects that survive a scene change";
    EXPECT_EQ(SpecManager::Instance(), manager) << "found in the scene on first use";
}
