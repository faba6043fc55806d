// The save records: their exact stored text, and how a stored text is read back.
#include <string>

#include <gtest/gtest.h>

#include "data/MainCharacterInfo.h"
#include "data/MainStageInfo.h"
#include "data/MainUpgradeInfo.h"
#include "data/UserData.h"

namespace {

// The braces fill idx, glevel and clevel in that order: the first stage becomes {0, 1, 1} and the
// fourth {3, 0, 1}. Two tests share this list, one for the exact text and one for reading it back.
MainStageInfo NewGameStages() {
    MainStageInfo stages;
    for (int i = 0; i < 8; ++i) stages.mainInfo.push_back({i, i == 0 ? 1 : 0, 1});
    return stages;
}

// The texts are compared character by character, so field order and the lack of spaces count too.
// Reordering the fields would fail here even though reading goes by name.
TEST(Records, StoredTextsAreExact) {
    MainCharacterInfo animals;
    animals.mainInfo.push_back({0, 0});
    MainUpgradeInfo counts;
    counts.mainInfo.push_back({0, 1, 3});

    // Two defaults are not zero: buildLevel starts at 1 and incubator at -1.
    EXPECT_EQ(UserData{}.SaveToString(), R"({"lastStage":0,"buildLevel":1,"gold":0,"heart":0,"jewel":0,"incubator":-1})");
    EXPECT_EQ(NewGameStages().SaveToString(),
              R"({"mainInfo":[{"idx":0,"glevel":1,"clevel":1},{"idx":1,"glevel":0,"clevel":1},)"
              R"({"idx":2,"glevel":0,"clevel":1},{"idx":3,"glevel":0,"clevel":1},{"idx":4,"glevel":0,"clevel":1},)"
              R"({"idx":5,"glevel":0,"clevel":1},{"idx":6,"glevel":0,"clevel":1},{"idx":7,"glevel":0,"clevel":1}]})");
    EXPECT_EQ(animals.SaveToString(), R"({"mainInfo":[{"idx":0,"chaIdx":0}]})");
    EXPECT_EQ(counts.SaveToString(), R"({"mainInfo":[{"rno":0,"chaIdx":1,"cnt":3}]})");
    EXPECT_EQ(MainCharacterInfo{}.SaveToString(), R"({"mainInfo":[]})");
}

TEST(Records, SetDataTakesItsOwnArgumentOrder) {
    UserData d;
    // All six parameters are passed as plain integers, so the compiler cannot notice a swap. The
    // values differ from one another to reveal one: buildLevel is the fifth argument but the
    // second field in the text.
    d.SetData(/*lastStage*/ 2, /*gold*/ 120, /*heart*/ -3, /*jewel*/ 4, /*buildLevel*/ 5, /*incubator*/ 6);
    EXPECT_EQ(d.SaveToString(), R"({"lastStage":2,"buildLevel":5,"gold":120,"heart":-3,"jewel":4,"incubator":6})");
}

TEST(Records, WrittenTextsReadBackEqual) {
    UserData d;
    // Both ends of the 32-bit range. The lowest value is written as a subtraction because
    // 2147483648 does not fit an int, so its negation would have a wider type.
    d.SetData(7, 2147483647, 0, -2147483647 - 1, 9, 3);
    // FromJson returns an optional, and an empty optional never equals a record, so a failed read
    // fails this comparison as well.
    EXPECT_EQ(UserData::FromJson(d.SaveToString()), d);
    EXPECT_EQ(MainStageInfo::FromJson(NewGameStages().SaveToString()), NewGameStages());
    MainUpgradeInfo counts;
    counts.mainInfo = {{0, 1, -4}, {3, 2, 10}};
    EXPECT_EQ(MainUpgradeInfo::FromJson(counts.SaveToString()), counts);
    MainCharacterInfo animals;
    animals.mainInfo = {{1, 2}, {0, 0}, {1, 2}};  // order and duplicates kept
    EXPECT_EQ(MainCharacterInfo::FromJson(animals.SaveToString()), animals);
}

TEST(Records, MissingFieldsTakeDefaultsAndExtraFieldsAreIgnored) {
    EXPECT_EQ(UserData::FromJson("{}"), UserData{});
    // An unknown field is skipped even when it holds a nested object, and null counts as missing,
    // which is why incubator comes back as -1.
    EXPECT_EQ(UserData::FromJson(R"({"gold":5,"gem":9,"nested":{"a":[1]},"incubator":null})")->SaveToString(),
              R"({"lastStage":0,"buildLevel":1,"gold":5,"heart":0,"jewel":0,"incubator":-1})");
    // Defaults apply inside list elements too. The second element has no idx and gets 0, not its
    // position 1.
    EXPECT_EQ(MainStageInfo::FromJson(R"({"mainInfo":[{"idx":3},{"glevel":2,"x":1}]})")->SaveToString(),
              R"({"mainInfo":[{"idx":3,"glevel":0,"clevel":1},{"idx":0,"glevel":2,"clevel":1}]})");
    EXPECT_TRUE(MainCharacterInfo::FromJson("{}")->mainInfo.empty());
    // A null list is read as a missing one, while a number in its place is refused in the next
    // test.
    EXPECT_TRUE(MainUpgradeInfo::FromJson(R"({"mainInfo":null})")->mainInfo.empty());
    EXPECT_EQ(MainUpgradeInfo::FromJson(" \n{\"mainInfo\":[]}\t")->SaveToString(), R"({"mainInfo":[]})");
}

TEST(Records, UnreadableTextsSaySo) {
    // errorPart is a fragment of the message, which leaves the rest of the wording free to change.
    struct Case {
        const char* text;
        const char* errorPart;
    };
    // Three kinds of failure in turn: text that does not parse, valid JSON that is not an object,
    // and a field of the wrong type or range. 2147483648 and -2147483649 each lie one step outside
    // a 32-bit integer.
    const Case userCases[] = {
        {"", "not JSON"},
        {R"({"gold":120)", "not JSON"},
        {R"({"gold":1}{"gold":2})", "not JSON"},
        {"\xff\xfe", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {"120", "not a JSON object"},
        {"null", "not a JSON object"},
        {R"({"gold":"120"})", "\"gold\""},
        {R"({"gold":1.5})", "\"gold\""},
        {R"({"gold":true})", "\"gold\""},
        {R"({"heart":2147483648})", "\"heart\""},
        {R"({"heart":-2147483649})", "\"heart\""},
    };
    for (const Case& c : userCases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(UserData::FromJson(c.text, &error), std::nullopt);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    // Errors inside a list name the element by its position counted from zero, so a bad second
    // element is reported as mainInfo[1].
    const Case stageCases[] = {
        {R"({"mainInfo":5})", "\"mainInfo\" is not an array"},
        {R"({"mainInfo":{"idx":0}})", "\"mainInfo\" is not an array"},
        {R"({"mainInfo":[{"idx":0},7]})", "mainInfo[1]: not a JSON object"},
        {R"({"mainInfo":[{"idx":0},{"clevel":"2"}]})", "mainInfo[1]: \"clevel\""},
    };
    for (const Case& c : stageCases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(MainStageInfo::FromJson(c.text, &error), std::nullopt);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    // 1e3 equals 1000, but it is written as a floating-point number and an integer field does not
    // take it. The error argument is left out here, as callers may do.
    EXPECT_EQ(MainUpgradeInfo::FromJson(R"({"mainInfo":[{"cnt":1e3}]})"), std::nullopt);
    EXPECT_EQ(MainCharacterInfo::FromJson("{\"mainInfo\":[[]]}"), std::nullopt);
}

}  // namespace
