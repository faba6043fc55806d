// The game state store: loading a new or saved game, the currency rule, stages, animals,
// counts, switches and the device identifier.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "data/ZuTimer.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/Analytics.h"

using engine::Prefs;

namespace {

// The exact text of a new game's stages. One test compares it as it stands, and another edits two
// of its entries to get the text it expects.
constexpr const char* kNewStages =
    R"({"mainInfo":[{"idx":0,"glevel":1,"clevel":1},{"idx":1,"glevel":0,"clevel":1},{"idx":2,"glevel":0,"clevel":1},)"
    R"({"idx":3,"glevel":0,"clevel":1},{"idx":4,"glevel":0,"clevel":1},{"idx":5,"glevel":0,"clevel":1},)"
    R"({"idx":6,"glevel":0,"clevel":1},{"idx":7,"glevel":0,"clevel":1}]})";

// Gives each test an empty in-memory store, a clock that moves when told to and a running engine.
// These sit behind global slots, so they are set before a test and taken out after it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be in place before a ZuData is made, because its creation step reads the stored
        // records straight away.
        Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
        // Shared so that the test can keep moving the time after handing the clock to the engine.
        // With the time standing still, tests can compare dates for exact equality.
        clock = std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 9, 45, 3));
        engine::Clock::SetSource(clock);
        sdk::analytics::Analytics::ResetForTesting();
        // The identifier is static and would otherwise carry over from the previous test.
        ZuData::deviceID.clear();
    }
    void TearDown() override {
        engine::Clock::SetSource(nullptr);
        Prefs::SetBackend(nullptr);
        engine::Device::SetUniqueIdentifierForTesting("");
    }
    // A scene object carrying the store; its creation step loads the saved game.
    ZuData& MakeStore() {
        engine::GameObject* go = engine::GameObject::Create("ZuData");
        // The scene object owns the component, so the reference is good until that object is
        // destroyed.
        return *go->AddComponent<ZuData>();
    }
    // Writes a row straight into SpecManager's static lookup, replacing any with the same rno, so
    // no table file is needed. The row outlives the test unless the test clears the lookup.
    static void SetGround(int rno, int gget, int cget, int cupgrade = 10) {
        auto g = std::make_shared<GroundInfo>();
        g->Rno = rno;
        g->GGet = gget;
        g->CGet = cget;
        g->CUpgrade = cupgrade;
        SpecManager::_groundDic[rno] = g;
    }

    // Built before SetUp and destroyed after TearDown, as a fixture member, so scene objects a
    // test leaves behind go once the fake clock and store have been removed.
    engine::Engine engine;
    std::shared_ptr<engine::FakeClock> clock;
};

}  // namespace

TEST_F(StoreTest, NewGameLoadsTheDefaultsAndWritesNothing) {
    ZuData& d = MakeStore();
    ASSERT_EQ(d.stageList.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.stageList[size_t(i)].idx, i);
        EXPECT_EQ(d.stageList[size_t(i)].glevel, i == 0 ? 1 : 0);
        EXPECT_EQ(d.stageList[size_t(i)].clevel, 1);
    }
    // A new player already owns one animal, the kind (0, 0), which is why later tests count it in.
    ASSERT_EQ(d.chaList.size(), 1u);
    EXPECT_EQ(d.chaList[0].idx, 0);
    EXPECT_EQ(d.chaList[0].chaIdx, 0);
    EXPECT_TRUE(d.upgradeList.empty());
    EXPECT_EQ(d._gold, 0);
    EXPECT_EQ(d._heart, 0);
    EXPECT_EQ(d._jewel, 0);
    EXPECT_EQ(d._buildLevel, 1);
    EXPECT_EQ(d._incubator, -1);
    EXPECT_TRUE(d._isSoundBg);
    EXPECT_TRUE(d._isSoundSfx);
    EXPECT_EQ(d.stageData.SaveToString(), kNewStages);
    // The defaults exist in memory until something is saved. Loading a new game must not leave
    // records behind.
    EXPECT_EQ(Prefs::Dump().size(), 0u) << Prefs::Dump().dump();
    // The date is set one day back from the present time, not to an empty value.
    EXPECT_EQ(d.lastRecvOrcaDateTime, engine::Clock::Now().AddDays(-1));
}

TEST_F(StoreTest, FirstCoinsWriteOnlyThePlayerRecord) {
    ZuData& d = MakeStore();
    EXPECT_TRUE(d.SaveGold(120));
    EXPECT_EQ(Prefs::GetString("UserData"), R"({"lastStage":0,"buildLevel":1,"gold":120,"heart":0,"jewel":0,"incubator":-1})");
    // Each record has its own key, so a change in coins does not write the stages, animals or
    // counts.
    EXPECT_EQ(Prefs::Dump().size(), 1u);
}

// The balance may reach zero but not go below it: 99 - 100 is refused, and after one more coin 100
// - 100 is accepted. A refusal returns false and leaves both memory and the stored text as they
// were.
TEST_F(StoreTest, SpendingMoreThanTheBalanceIsRefusedAndChangesNothing) {
    ZuData& d = MakeStore();
    d.SaveGold(99);
    std::string before = Prefs::GetString("UserData");
    EXPECT_FALSE(d.SaveGold(-100));
    EXPECT_EQ(d._gold, 99);
    EXPECT_EQ(Prefs::GetString("UserData"), before);
    EXPECT_TRUE(d.SaveGold(1));
    EXPECT_TRUE(d.SaveGold(-100));
    EXPECT_EQ(d._gold, 0);
    // Clears what the earlier calls stored, so the key found below must have been written by the
    // change of zero.
    Prefs::DeleteAll();
    EXPECT_TRUE(d.SaveHeart(0));  // zero is accepted and saved
    EXPECT_TRUE(Prefs::HasKey("UserData"));
    // INT_MIN has no positive counterpart in an int, so a check that negated the amount would
    // overflow.
    EXPECT_FALSE(d.SaveGem(INT_MIN));  // no overflow in the check
}

TEST_F(StoreTest, BalanceStopsAtTheLargest32BitValueInsteadOfWrapping) {
    ZuData& d = MakeStore();
    EXPECT_TRUE(d.SaveGem(INT_MAX - 5));
    // Only 5 of the 100 still fit below the maximum. The call returns true all the same, and the
    // stored text holds the capped value.
    EXPECT_TRUE(d.SaveGem(100));
    EXPECT_EQ(d._jewel, INT_MAX);
    EXPECT_NE(Prefs::GetString("UserData").find("\"jewel\":2147483647"), std::string::npos);
}

TEST_F(StoreTest, SavedGameLoadsBackExactly) {
    {
        ZuData& d = MakeStore();
        d.SaveGold(500);
        d.SaveHeart(7);
        // Set directly on the field, which stores nothing by itself, so SaveUserData has to
        // follow.
        d._incubator = 2;
        d.SaveUserData();
        d.SaveStageData(0, 0, 2);
        d.SaveCharacterData(1, 2);
        d.SaveUpgradeData(0, 1, 3);
        // The object goes when the tick runs. The second store then starts without the first one
        // present and has to get its values from the stored records.
        engine::Destroy(d.gameObject());
        engine.Tick(0.016f);
    }
    ZuData& again = MakeStore();
    EXPECT_EQ(again._gold, 500);
    EXPECT_EQ(again._heart, 7);
    EXPECT_EQ(again._incubator, 2);
    EXPECT_EQ(again.GetStageData(0)->clevel, 2);
    // The new game's own animal comes first and the acquired one second, so saving one animal
    // stores the whole list.
    ASSERT_EQ(again.chaList.size(), 2u);
    EXPECT_EQ(again.chaList[1].chaIdx, 2);
    ASSERT_NE(again.GetUpgradeData(0, 1), nullptr);
    EXPECT_EQ(again.GetUpgradeData(0, 1)->cnt, 3);
}

TEST_F(StoreTest, StageLevelsOfZeroKeepTheCurrentLevel) {
    ZuData& d = MakeStore();
    // Stage 3 starts at glevel 0 and clevel 1. The calls take it to 2 and 1, then 2 and 5, then 4
    // and 5, as each zero leaves its level alone.
    d.SaveStageData(3, 2, 1);
    d.SaveStageData(3, 0, 5);
    EXPECT_EQ(d.GetStageData(3)->glevel, 2);
    EXPECT_EQ(d.GetStageData(3)->clevel, 5);
    d.SaveStageData(3, 4, 0);
    EXPECT_EQ(d.GetStageData(3)->glevel, 4);
    EXPECT_EQ(d.GetStageData(3)->clevel, 5);
    d.SaveStageData(0, 0, 2);
    std::string expected = kNewStages;
    // find stops at the first match, which is the clevel of stage 0. The lengths 10 and 31 are
    // those of the replaced texts and have to change along with them.
    expected.replace(expected.find("\"clevel\":1"), 10, "\"clevel\":2");
    expected.replace(expected.find("{\"idx\":3,\"glevel\":0,\"clevel\":1}"), 31, "{\"idx\":3,\"glevel\":4,\"clevel\":5}");
    EXPECT_EQ(Prefs::GetString("StageData"), expected);
}

TEST_F(StoreTest, CountsAddUpInPlaceAndMayGoNegative) {
    ZuData& d = MakeStore();
    // The count is an amount to add, not a new total: 3 and 3 give 6, and -10 then gives -4. The
    // pair of rno and chaIdx keeps its one entry throughout, even below zero.
    d.SaveUpgradeData(0, 1, 3);
    d.SaveUpgradeData(0, 1, 3);
    EXPECT_EQ(Prefs::GetString("UpgradeData"), R"({"mainInfo":[{"rno":0,"chaIdx":1,"cnt":6}]})");
    d.SaveUpgradeData(0, 1, -10);
    EXPECT_EQ(d.GetUpgradeData(0, 1)->cnt, -4);
    EXPECT_EQ(d.upgradeList.size(), 1u);
}

TEST_F(StoreTest, RemovingAnimals) {
    ZuData& d = MakeStore();
    d.RemoveCharacterData(5, 5);  // not owned: nothing removed, still written
    EXPECT_EQ(Prefs::GetString("CharacterData"), R"({"mainInfo":[{"idx":0,"chaIdx":0}]})");
    d.RemoveCharacterData(0, 0);
    EXPECT_EQ(Prefs::GetString("CharacterData"), R"({"mainInfo":[]})");
    // Two equal animals surround a different one, so the order left behind tells which was
    // removed. Dropping the later (2, 1) would have left it ahead of (3, 0).
    d.SaveCharacterData(2, 1);
    d.SaveCharacterData(3, 0);
    d.SaveCharacterData(2, 1);
    d.RemoveCharacterData(2, 1);  // the first acquired goes
    EXPECT_EQ(Prefs::GetString("CharacterData"), R"({"mainInfo":[{"idx":3,"chaIdx":0},{"idx":2,"chaIdx":1}]})");
}

TEST_F(StoreTest, IncomeInSinglePrecisionWithHalvesToEven) {
    struct Case { int gget, cget, glevel, clevel, expected; };
    // The expected values fit a base of cget * (1 + clevel / 2), rounded, then multiplied by 1 +
    // glevel / 10 + gget / 100 and rounded again. For {5, 20, 1, 1} the base is 30, and 30 * 1.15
    // = 34.5 goes to the even 34. For {0, 5, 1, 1} the base 7.5 becomes 8, and 8.8 becomes 9.
    const Case cases[] = {
        {0, 10, 1, 1, 16},  // 16.5 exactly: to 16
        {0, 10, 0, 1, 15},
        {0, 3, 1, 1, 4},    // base 4.5: to 4
        {0, 5, 1, 1, 9},    // base 7.5: to 8
        {5, 20, 1, 1, 34},
        {10, 100, 3, 4, 420},
        {0, 10, 1, 2, 22},
    };
    ZuData& d = MakeStore();
    for (const Case& c : cases) {
        // Stage 0 takes its income from ground row 1, so each case replaces that row.
        SetGround(1, c.gget, c.cget);
        d.stageList[0].glevel = c.glevel;
        d.stageList[0].clevel = c.clevel;
        EXPECT_EQ(d.TotalGetData(0), c.expected) << c.gget << "," << c.cget << "," << c.glevel << "," << c.clevel;
    }
    // The lookup is static, and the made-up row would still be found by tests that run later.
    SpecManager::_groundDic.clear();
}

TEST_F(StoreTest, UnreadableRecordIsKeptAsideAndTheDefaultUsed) {
    // The three records are stored before the store exists, since it reads them as it is created.
    // One bad record does not affect the others: the stage list below is still read.
    Prefs::SetString("UserData", "{\"gold\":");
    Prefs::SetString("StageData", R"({"mainInfo":[{"idx":0,"glevel":2,"clevel":3}]})");
    Prefs::SetString("LastOrca", "yesterday");
    engine::LogCapture log;
    ZuData& d = MakeStore();
    EXPECT_EQ(d._gold, 0);
    // The unreadable text is copied unchanged under a second key, so putting defaults in its place
    // does not lose it.
    EXPECT_EQ(Prefs::GetString("UserData.corrupt"), "{\"gold\":");
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "\"UserData\""), 1);
    // A short stage list keeps what it has and gets the missing stages unbuilt.
    ASSERT_EQ(d.stageList.size(), 8u);
    EXPECT_EQ(d.stageList[0].clevel, 3);
    EXPECT_EQ(d.stageList[7].glevel, 0);
    // An unreadable date counts for less than an unreadable record: it logs a warning and falls
    // back to one day ago, as in a new game.
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "\"LastOrca\""), 1);
    EXPECT_EQ(d.lastRecvOrcaDateTime, engine::Clock::Now().AddDays(-1));
}

TEST_F(StoreTest, ValuesTheRecordsCannotTakeAreKeptAsideLikeAnyUnreadableText) {
    struct Case {
        const char* key;
        // A function rather than a ready value, so that the write happens inside the loop, after
        // the case's own empty store has been set.
        std::function<void()> store;
        const char* keptAside;
    };
    // Values with another stored type are kept aside as text, so the integer 7200 becomes "7200".
    // The two stage texts are valid JSON with 32-bit numbers; they are refused because a level
    // lies above kMaxLevel or below zero.
    const Case cases[] = {
        {"UserData", [] { Prefs::SetInt("UserData", 7200); }, "7200"},
        {"StageData", [] { Prefs::SetString("StageData", R"({"mainInfo":[{"idx":0,"glevel":1,"clevel":2147483647}]})"); },
         R"({"mainInfo":[{"idx":0,"glevel":1,"clevel":2147483647}]})"},
        {"StageData", [] { Prefs::SetString("StageData", R"({"mainInfo":[{"idx":0,"glevel":-1,"clevel":1}]})"); },
         R"({"mainInfo":[{"idx":0,"glevel":-1,"clevel":1}]})"},
        {"CharacterData", [] { Prefs::SetFloat("CharacterData", 1.5f); }, "1.5"},
        {"UserData", [] { Prefs::SetString("UserData", R"({"gold":1e999})"); }, R"({"gold":1e999})"},  // beyond a double
    };
    for (const Case& c : cases) {
        // UserData and StageData each occur twice, so a copy kept aside by an earlier case could
        // otherwise satisfy a later one.
        Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
        c.store();
        engine::LogCapture log;
        ZuData& d = MakeStore();
        EXPECT_EQ(Prefs::GetString(std::string(c.key) + ".corrupt"), c.keptAside) << c.key;
        EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, std::string("\"") + c.key + "\""), 1) << c.key;
        ASSERT_EQ(d.stageList.size(), 8u);
        for (const StageInfoData& stage : d.stageList) EXPECT_LE(stage.clevel, StageInfoData::kMaxLevel);
        // Removes this case's store before the next is made. A tick of zero length is enough,
        // because destruction waits for the end of the frame and not for time to pass.
        engine::Destroy(d.gameObject());
        engine.Tick(0.0f);
    }
}

TEST_F(StoreTest, StageLevelsAreStoredWithinTheRangeTheStoreReadsBack) {
    ZuData& d = MakeStore();
    // Both levels are lowered to kMaxLevel on the way in. Stored as given, they would make the
    // whole stage record unreadable at the next start, which the last check rules out.
    d.SaveStageData(0, StageInfoData::kMaxLevel + 5, INT_MAX);
    EXPECT_EQ(d.stageList[0].glevel, StageInfoData::kMaxLevel);
    EXPECT_EQ(d.stageList[0].clevel, StageInfoData::kMaxLevel);
    EXPECT_TRUE(MainStageInfo::FromJson(Prefs::GetString("StageData")).has_value());
}

TEST_F(StoreTest, SwitchesDatesAndThePenguinFlag) {
    // Stored before the store is made, so it is picked up on loading. The other switch has no
    // stored value and stays on.
    Prefs::SetBool("SoundBG", false);
    ZuData& d = MakeStore();
    EXPECT_FALSE(d._isSoundBg);
    EXPECT_TRUE(d._isSoundSfx);
    d._isSoundSfx = false;
    d.SaveIsSoundSfx();
    EXPECT_FALSE(d.GetIsSoundSfx());
    // The fallback 9 would come back if the key were missing, so 0 shows that the switch was
    // written, as an integer.
    EXPECT_EQ(Prefs::GetInt("SoundSfx", 9), 0);
    d.SaveDailyBonusData();
    EXPECT_EQ(Prefs::GetString("LastDailyBonus"), "12/17/2024 09:45:03");
    // With the clock an hour further on, a load that took the present time would give 10:45:03
    // instead of the saved 09:45:03.
    clock->Advance(3600);
    d.LoadLastDailyBonusDate();
    EXPECT_EQ(d.lastRecvDailyBonusDateTime.ToString(), "12/17/2024 09:45:03");
    EXPECT_EQ(d.GetRoulette(), 0);
    d.SavePenguin();
    EXPECT_EQ(d.GetRoulette(), 1);
}

TEST_F(StoreTest, DeviceIdIsWrittenOnceAndStaysTheSame) {
    engine::Device::SetUniqueIdentifierForTesting("abc123");
    MakeStore();
    EXPECT_EQ(ZuData::GetDeviceID(), "abc123");
    EXPECT_EQ(Prefs::GetString("Device"), "abc123");
    // The device now reports another identifier and the cached one is cleared below, so "abc123"
    // can only come from the stored text.
    engine::Device::SetUniqueIdentifierForTesting("other");
    ZuData::deviceID.clear();  // a new launch reads what is stored
    EXPECT_EQ(ZuData::GetDeviceID(), "abc123");
}

TEST_F(StoreTest, AppActivationIsReportedOnceTheSdkHasStarted) {
    MakeStore();
    EXPECT_TRUE(sdk::analytics::Analytics::Events().empty());
    engine.Tick(0.016f);  // the SDK's completion arrives at the start of a frame
    auto events = sdk::analytics::Analytics::Events();
    // An assertion, because the next line reads the first event and must not do so on an empty
    // list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, sdk::analytics::Analytics::kActivateAppEvent);
}

// The incubation timer ----------------------------------------------------------------------

TEST_F(StoreTest, EggTimerStoresWholeSecondsAndCountsDownTruncatingTowardsZero) {
    auto* timer = engine::GameObject::Create("Timer")->AddComponent<ZuTimer>();
    EXPECT_EQ(timer->GetEggSpendTime(), 0);  // nothing stored: now
    // 10:15:30.6 plus 43200 seconds is 22:15:30.6, which is stored without the fraction. The time
    // left is then 43199.4 seconds and reads as 43199, one less than was asked for.
    clock->SetLocal(*engine::DateTime::FromParts(2024, 12, 17, 10, 15, 30, 600000));
    timer->SaveEggSecondTime(43200);
    EXPECT_EQ(Prefs::GetString("EggTimer"), "12/17/2024 22:15:30");
    EXPECT_EQ(timer->GetEggSpendTime(), 43199);

    Prefs::SetString("EggTimer", "12/17/2024 12:00:00");
    struct Case { int h, m, s, us, expected; };
    // The end is fixed at 12:00:00. The differences of 1.3, -0.4 and -1.2 seconds give 1, 0 and
    // -1; rounding down would have made the last two -1 and -2. Past the end, the result goes on
    // counting below zero.
    for (const Case& c : {Case{11, 59, 58, 700000, 1}, Case{12, 0, 0, 400000, 0}, Case{12, 0, 1, 200000, -1}, Case{13, 0, 0, 0, -3600}}) {
        clock->SetLocal(*engine::DateTime::FromParts(2024, 12, 17, c.h, c.m, c.s, c.us));
        EXPECT_EQ(timer->GetEggSpendTime(), c.expected) << c.h << ":" << c.m << ":" << c.s;
    }
    // The argument is in minutes, unlike the seconds of SaveEggSecondTime. It is taken from the
    // stored end and not from the clock, which stands at 13:00: 12:00 becomes 11:30.
    timer->minusTimer(30);
    EXPECT_EQ(Prefs::GetString("EggTimer"), "12/17/2024 11:30:00");
    clock->SetLocal(*engine::DateTime::FromParts(2024, 12, 31, 23, 0, 0));
    // Counts from the present time and ignores the end stored before. One day after 31 December
    // carries over into the next month and year.
    timer->SaveEggDayTime(1);
    EXPECT_EQ(Prefs::GetString("EggTimer"), "01/01/2025 23:00:00");
}
