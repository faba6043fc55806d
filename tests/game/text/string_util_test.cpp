/*
 * Checks the text helpers: filling in patterns, appending, splitting, naming enumeration values
 * and joining integers, along with setting the alpha of an image. What happens on bad input is
 * part of what callers rely on: a malformed pattern is logged and handed back, and splitting empty
 * text gives no list at all, which is not the same as an empty list. The tests share no state; the
 * image test brings its own engine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "text/StringUtil.h"
#include "text/TypeAsist.h"

namespace {
// The music kinds by value (NONE 0, BG 1, MUTE 2); the sound layer owns the enumeration.
Qo::eBGMType Bgm(int value) { return static_cast<Qo::eBGMType>(value); }
}  // namespace

using Pieces = std::optional<std::vector<std::string>>;

TEST(StringUtil, FormatsPlaceholders) {
    EXPECT_EQ(StringUtil::Format("Channel_{0}", 3), "Channel_3");
    EXPECT_EQ(StringUtil::Format("Not Found Clip! Please check name : [ {0} ]", "Click"),
              "Not Found Clip! Please check name : [ Click ]");
    // The format after the colon pads to two digits, so 2 becomes 02; the days have none and stay
    // 1.
    EXPECT_EQ(StringUtil::Format("{0}d:{1:00}:{2:00}:{3:00}", 1, 2, 3, 4), "1d:02:03:04");
    // Doubled braces stand for literal ones, so the outer pairs give { and } around the value.
    EXPECT_EQ(StringUtil::Format("{{{0}}}", 1.5f), "{1.5}");
    const std::vector<engine::FormatArg> args{"a", 7};
    EXPECT_EQ(StringUtil::Format("{1}{0}", std::span<const engine::FormatArg>(args)), "7a");
}

TEST(StringUtil, FormatWithoutArgumentsReturnsThePatternItself) {
    EXPECT_EQ(StringUtil::Format("Channel_{0}"), "Channel_{0}");
    // With no arguments the pattern is not parsed, so doubled braces stay doubled and the unclosed
    // one is no error.
    EXPECT_EQ(StringUtil::Format("{{x}} {0", std::span<const engine::FormatArg>()), "{{x}} {0");
}

TEST(StringUtil, MalformedFormatLogsAndReturnsThePattern) {
    engine::LogCapture log;
    // Index 1 asks for a second argument and there is one; the next pattern lacks its closing
    // brace.
    EXPECT_EQ(StringUtil::Format("{1}", 5), "{1}");
    EXPECT_EQ(StringUtil::Format("{0", 5), "{0");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
}

TEST(StringUtil, AppendsOnlyNonEmptyText) {
    std::string src = "ab";
    StringUtil::Append(src, "");
    EXPECT_EQ(src, "ab");
    StringUtil::Append(src, "cd");
    EXPECT_EQ(src, "abcd");
    std::string empty;
    StringUtil::Append(empty, "");
    EXPECT_EQ(empty, "");
    StringUtil::Append(empty, "x");
    EXPECT_EQ(empty, "x");
}

TEST(StringUtil, SplitsAtEachSeparatorCharacter) {
    EXPECT_EQ(StringUtil::Split("a,b;;c", ",;"), Pieces({"a", "b", "", "c"}));
    EXPECT_EQ(StringUtil::Split("a,b;;c", ",;", StringSplitOptions::RemoveEmptyEntries), Pieces({"a", "b", "c"}));
    EXPECT_EQ(StringUtil::Split(",a,", ","), Pieces({"", "a", ""}));
    // Two separators make three empty pieces. With those removed the list is empty but present,
    // unlike the cases at the end.
    EXPECT_EQ(StringUtil::Split(",,", ",", StringSplitOptions::RemoveEmptyEntries), Pieces(std::vector<std::string>{}));
    EXPECT_EQ(StringUtil::Split("abc", ","), Pieces({"abc"}));
    EXPECT_EQ(StringUtil::Split("a, b", ", "), Pieces({"a", "", "b"}));  // not matched as a whole
    EXPECT_EQ(StringUtil::Split("", ","), std::nullopt);
    EXPECT_EQ(StringUtil::Split("abc", ""), std::nullopt);
}

TEST(TypeAsist, NamesAndIntegerLists) {
    EXPECT_EQ(TypeAsist::ToName(Bgm(1)), "BG");
    EXPECT_EQ(TypeAsist::ToName(Bgm(0)), "NONE");
    EXPECT_EQ(TypeAsist::ToName(Bgm(2)), "MUTE");
    // A value outside the enumeration is written as its number.
    EXPECT_EQ(TypeAsist::ToName(Bgm(7)), "7");
    const std::int32_t values[] = {1, 20, -3};
    EXPECT_EQ(TypeAsist::ToIntString(values), "1,20,-3");
    EXPECT_EQ(TypeAsist::ToIntString({}), "");
}

TEST(TypeAsist, SetTransparencyChangesOnlyAlpha) {
    engine::Engine engine;
    auto* image = engine::GameObject::Create("Picture", nullptr, true)->AddComponent<engine::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1.0f};
    TypeAsist::SetTransparency(image, 0.25f);
    // The whole colour is compared, so a change to red, green or blue would fail as well.
    EXPECT_EQ(image->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    TypeAsist::SetTransparency(nullptr, 0.5f);  // nothing happens
}
