/*
 * Checks UTF-8 decoding and encoding in both directions, including malformed bytes and code points
 * that cannot be encoded. Bad input never fails outright: it yields U+FFFD, once for each bad byte
 * when decoding.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

TEST(Utf8, DecodesWithOneReplacementPerBadByte) {
    struct Case {
        std::string bytes;
        std::u32string code;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xEA\xB8\x88\xEC\x95\xA1", U"\uAE08\uC561"},  // Korean
        {"\xF0\x9F\x90\xA7", U"\U0001F427"},
        {"\xC3", U"\uFFFD"},                           // cut short
        {"\xE2\x82", U"\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                 // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},       // a surrogate
        {"\xFF" "a", U"\uFFFDa"},
        {"a\x80" "b", U"a\uFFFDb"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.code) << c.bytes.size() << " bytes";
        // The count must match what decoding yields, replacements included: the two bytes of a
        // cut-off sequence count as 2.
        EXPECT_EQ(CountCodePoints(c.bytes), c.code.size()) << c.bytes.size() << " bytes";
    }
}

TEST(Utf8, DecodeAtMovesPastOneCodePoint) {
    // One, three and one bytes: a letter, a Korean syllable and a stray continuation byte. The
    // offset goes 0, 1, 4, 5, so a bad byte still moves it on and a decoding loop always ends.
    const std::string text = "a\xEA\xB8\x88\x80";
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8At(text, at), U'a');
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(DecodeUtf8At(text, at), U'\uAE08');
    EXPECT_EQ(at, 4u);
    EXPECT_EQ(DecodeUtf8At(text, at), kReplacementCharacter);
    EXPECT_EQ(at, 5u);
}

TEST(Utf8, EncodesEveryLengthAndReplacesNonCharacters) {
    struct Case {
        char32_t code;
        std::string bytes;
    };
    // The valid rows sit on the edges where the length changes, such as 0x7FF with two bytes and
    // 0x800 with three.
    const Case cases[] = {
        {U'a', "a"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xAE08, "\xEA\xB8\x88"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},    // a surrogate
        {0x110000, "\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeUtf8(c.code), c.bytes) << "U+" << std::hex << std::uint32_t(c.code);
        std::string appended = "x";
        AppendUtf8(appended, c.code);
        // Appending must keep the text already there.
        EXPECT_EQ(appended, "x" + c.bytes);
    }
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(0x10FFFF)), U"\U0010FFFF");
}

}  // namespace
}  // namespace engine
