// The design tables shipped with the game load cleanly and hold what the game relies on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/SpecManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

// Accepts printable ASCII from 0x20 to 0x7E with no space at either end. The empty check comes
// first because front() and back() are undefined on an empty string. Bytes of other UTF-8
// characters are 0x80 or higher and are refused.
bool Readable(const std::string& s) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

}  // namespace

TEST(SpecShippedTables, LoadWithoutErrorsAndCoverEveryStage) {
    Engine engine;
    const auto previousRoot = Resources::Root();
    Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    LogCapture log;
    SpecManager::LoadTables();
    // The root can go back at once, since the checks below read the rows in memory and not the
    // files.
    Resources::SetRoot(previousRoot);
    // Warnings count as failures too, and each message is printed so that the faulty table can be
    // found.
    for (const LogEntry& e : log.Entries()) ADD_FAILURE() << "logged: " << e.text;

    // Eight habitats, Rno 1 to 8, named, with prices and incomes that rise from stage to stage.
    ASSERT_EQ(SpecManager::_groundData.size(), 8u);
    // A set drops repeats, so a size of 8 at the end shows that no two names are equal.
    std::set<std::string> groundNames;
    for (int rno = 1; rno <= 8; ++rno) {
        auto g = SpecManager::GetGroundSpec(rno);
        ASSERT_NE(g, nullptr) << rno;
        EXPECT_TRUE(Readable(g->GName)) << rno;
        EXPECT_TRUE(Readable(g->CName)) << rno;
        groundNames.insert(g->GName);
        EXPECT_GT(g->GUpgrade, 0) << rno;
        EXPECT_GT(g->CUpgrade, 0) << rno;
        EXPECT_GE(g->GGet, 0) << rno;
        EXPECT_GT(g->CGet, 0) << rno;
        // The first stage has nothing to compare with. GGet is left out of the rising checks and
        // need only not be negative.
        if (rno > 1) {
            auto prev = SpecManager::GetGroundSpec(rno - 1);
            EXPECT_GT(g->GUpgrade, prev->GUpgrade) << rno;
            EXPECT_GT(g->CUpgrade, prev->CUpgrade) << rno;
            EXPECT_GT(g->CGet, prev->CGet) << rno;
        }
    }
    EXPECT_EQ(groundNames.size(), 8u);

    // At least three kinds per stage, ChaIdx 0..n-1, unique Index and names, positive weights.
    std::set<int> indexes;
    std::set<std::string> names;
    std::map<int, std::set<int>> kinds;
    std::map<int, long> eggWeight;
    long shopWeight = 0;
    for (const auto& s : SpecManager::_characterSpec) {
        EXPECT_TRUE(indexes.insert(s->Index).second) << "Index " << s->Index << " twice";
        EXPECT_TRUE(names.insert(s->Name).second) << s->Name << " twice";
        EXPECT_TRUE(Readable(s->Name)) << s->Index;
        // Characters count stages from 0 to 7, while the ground rows count from 1 to 8, so stage 0
        // belongs to ground row 1.
        EXPECT_TRUE(s->Rno >= 0 && s->Rno <= 7) << s->Index;
        EXPECT_TRUE(kinds[s->Rno].insert(s->ChaIdx).second) << "kind " << s->Rno << "," << s->ChaIdx << " twice";
        EXPECT_GE(s->NomalProd, 0) << s->Index;
        EXPECT_GE(s->EggProd, 0) << s->Index;
        // A single weight may be 0; the sum for a stage may not, or no animal of that stage would
        // carry any weight. The shop weight is summed over all stages together.
        eggWeight[s->Rno] += s->EggProd;
        shopWeight += s->NomalProd;
    }
    for (int stage = 0; stage < 8; ++stage) {
        // Indexing the map creates an empty set for a stage without characters, so that stage
        // fails the size check instead of stopping the test.
        const std::set<int>& k = kinds[stage];
        EXPECT_GE(k.size(), 3u) << stage;
        // The set is sorted and has no repeats, so a lowest value of 0 and a highest of size minus
        // 1 leave no room for a gap. {0, 1, 3} fails because 3 is not 2. The empty check guards
        // the two dereferences.
        EXPECT_TRUE(!k.empty() && *k.begin() == 0 && *k.rbegin() == int(k.size()) - 1) << "ChaIdx 0..n-1 in stage " << stage;
        EXPECT_GT(eggWeight[stage], 0) << stage;
    }
    EXPECT_GT(shopWeight, 0);

    EXPECT_FALSE(SpecManager::_shopData.empty());
    // A repeated Rno would take a single place in the lookup but two in the list, and the sizes
    // would differ.
    EXPECT_EQ(SpecManager::_shopDic.size(), SpecManager::_shopData.size()) << "shop Rno values are unique";
}
