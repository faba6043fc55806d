/*
 * Pins the results of the Utils helpers for number text, character replacement, JSON and form
 * conversion, vectors, shuffling and version comparison against literal values. A JSON string
 * becomes either a dictionary or a WebForm, and the form's Encode then gives the query text. The
 * checks also touch shared state: the text builder behind the number helpers, the captured engine
 * log, and the engine's random generator, which the shuffle test seeds before it draws so that its
 * results repeat.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "text/Utils.h"

TEST(UtilsText, NumberTexts) {
    EXPECT_EQ(Utils::GetThousandCommaText(0), "0");
    EXPECT_EQ(Utils::GetThousandCommaText(1234567), "1,234,567");
    EXPECT_EQ(Utils::GetCurrencyNumberString(0), "0");
    EXPECT_EQ(Utils::GetCurrencyNumberString(1234567), "1,234,567");
    EXPECT_EQ(Utils::GetCurrencyNumberString(-1234), "-1,234");
    // This amount is above the signed 32-bit maximum of 2,147,483,647, so narrowing it to int on
    // the way would show up here.
    EXPECT_EQ(Utils::GetCurrencyNumberString(4000000000u), "4,000,000,000");
    // Halves round away from zero on both sides: 1234.5 gives 1,235 and -1234.5 gives -1,235,
    // where rounding half to even would give 1,234.
    EXPECT_EQ(Utils::GetCurrencyNumberString(1234.5), "1,235");
    EXPECT_EQ(Utils::GetCurrencyNumberString(-1234.5), "-1,235");
    EXPECT_EQ(Utils::GetCurrencyNumberString(0.4), "0");
    EXPECT_EQ(Utils::tempStringBuilder, "0");  // built in the shared builder, cleared each time
}

TEST(UtilsText, StringReplaceAtCountsCharacters) {
    EXPECT_EQ(Utils::StringReplaceAt("abc", 1, U'x'), "axc");
    EXPECT_EQ(Utils::StringReplaceAt("abc", 0, U'가'), "가bc");
    // Each of these characters takes three bytes in UTF-8, so treating position 1 as a byte offset
    // would cut the first one apart.
    EXPECT_EQ(Utils::StringReplaceAt("가나다", 1, U'라'), "가라다");
    // A position equal to the length is already out of range: nothing is appended.
    EXPECT_EQ(Utils::StringReplaceAt("abc", 3, U'x'), "abc");
    EXPECT_EQ(Utils::StringReplaceAt("abc", 9, U'x'), "abc");
    EXPECT_EQ(Utils::StringReplaceAt("abc", -1, U'x'), "abc");
    EXPECT_EQ(Utils::StringReplaceAt("", 0, U'x'), "");
}

TEST(UtilsText, JsonConversions) {
    auto dict = Utils::JsonToDict(R"({"a": 1, "b": "x", "c": null})");
    // A null value keeps its key in the dictionary, while the form below drops it.
    ASSERT_EQ(dict.size(), 3u);
    EXPECT_EQ(dict["a"], 1);
    EXPECT_EQ(dict["b"], "x");

    const WebForm form =
        Utils::JsonToWebForm(R"({"name": "kim", "lv": 3, "rate": 1.5, "ok": true, "none": null, "obj": {"k": 1}})");
    std::map<std::string, std::string> fields;
    for (const auto& f : form.Fields()) fields[f.name] = f.value;
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"name", "kim"}, {"lv", "3"}, {"rate", "1.5"}, {"ok", "True"}, {"obj", R"({"k":1})"}}));

    // With its only field dropped, the form gets one placeholder field, so it is not sent empty.
    const WebForm empty = Utils::JsonToWebForm(R"({"only": null})");
    ASSERT_EQ(empty.Fields().size(), 1u);
    EXPECT_EQ(empty.Fields()[0].name, "this post is null");
    EXPECT_EQ(empty.Fields()[0].value, "0");
    EXPECT_EQ(empty.Encode(), "this+post+is+null=0");

    engine::LogCapture log;
    EXPECT_TRUE(Utils::JsonToDict("{broken").empty());
    // This is valid JSON but not an object, so it counts as an error just like the broken text.
    EXPECT_TRUE(Utils::JsonToDict("[1, 2]").empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
    EXPECT_EQ(Utils::JsonToWebForm("{broken").Fields().size(), 1u);
}

TEST(UtilsText, WebFormEncodes) {
    WebForm form;
    form.AddField("a b", "x&y=z");
    form.AddField("n", 5);
    form.AddField("k", "가");
    // Reserved characters are escaped so that a value cannot be split into further fields, and the
    // Korean letter becomes its three UTF-8 bytes.
    EXPECT_EQ(form.Encode(), "a+b=x%26y%3Dz&n=5&k=%EA%B0%80");
}

TEST(UtilsVectors, ConvertAndBezier) {
    EXPECT_EQ(Utils::ConvertVect2ToVect3({2, 3}), glm::vec3(2, 3, 1));
    const glm::vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 0};
    // At 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 x 1 + 0.25 x 2 = 1 and y = 0.5 x 2 =
    // 1.
    EXPECT_EQ(Utils::Bezier(0.5f, a, b, c), glm::vec3(1, 1, 0));
    EXPECT_EQ(Utils::Bezier(0.0f, a, b, c), a);
    EXPECT_EQ(Utils::Bezier(1.0f, a, b, c), c);
}

TEST(UtilsShuffle, IsAUniformPermutationOnTheEngineGenerator) {
    engine::Random::InitState(1234);
    std::vector<int> v(10);
    std::iota(v.begin(), v.end(), 0);
    Utils::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // Sorting back to 0..9 proves that no element was lost or doubled.
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    engine::Random::InitState(1234);
    std::vector<int> again(10);
    std::iota(again.begin(), again.end(), 0);
    Utils::Shuffle(&again);
    EXPECT_EQ(again, v);  // the same seed gives the same order

    // Every order of three elements turns up about equally often.
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> three{0, 1, 2};
        Utils::Shuffle(three);
        ++seen[three];
    }
    EXPECT_EQ(seen.size(), 6u);
    // 6000 shuffles over 6 orders average 1000 each; the standard deviation is about 29, so 150
    // leaves roughly five of them.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);

    Utils::Shuffle(static_cast<std::vector<int>*>(nullptr));
    // Elements of a bool vector are reached through proxy objects, not plain references, so the
    // swap has to work with those too.
    std::vector<bool> flags{true, false, true};
    Utils::Shuffle(flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 2);
}

TEST(UtilsVersion, ComparesMajorMinorPatch) {
    struct Row {
        const char* target;
        const char* system;
        bool atLeast;
    };
    const Row rows[] = {
        {"12.1", "iOS 12.1.2", true},
        {"12.1", "iPhone OS 11.4", false},
        {"12.1", "iOS 12.1", true},
        {"12.1.3", "iOS 12.1.2", false},
        {"12", "iOS 13.0", true},
        {"12.a", "iOS 12.0.1", true},  // a part that is not a number counts as 0
        {"12.1", "12.0.9", false},
        {"12.1", "Android OS 10 / API-29", false},
        {"", "iOS 1.0", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::IsEqualOrHighlIOSVersion(row.target, row.system), row.atLeast) << row.target << " vs " << row.system;
    // The one-argument form asks the device; the host's own description is some version.
    EXPECT_TRUE(Utils::IsEqualOrHighlIOSVersion("0.0.0"));
}
