/*
 * Checks line breaking, glyph placement and block measuring against made-up font metrics, so
 * expected positions can be worked out by hand and no font is loaded. Text is decoded from UTF-8
 * to code points, broken into lines by width, and then each visible glyph gets a pen position
 * inside the text's box. The y axis points up: the first line sits highest and later lines have
 * smaller y. The last test lays out different texts through one reused layout object and compares
 * each result with a one-off call.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"
#include "platform/TextLayout.h"

namespace {

using platform::BreakLines;
using engine::DecodeUtf8;
using platform::LayOutText;

// Every glyph 10 px wide, "AV" kerned by -2, lines 20 px apart with 18 px tall boxes.
class FixedMetrics final : public platform::GlyphMetrics {
public:
    int Advance(char32_t) override { return 10; }
    // Order matters: only A followed by V is tightened, V followed by A is not.
    int Kerning(char32_t l, char32_t r) override { return l == U'A' && r == U'V' ? -2 : 0; }
    int LineSkip() override { return 20; }
    // Differs from the line skip on purpose of the sums: n lines measure (n - 1) * 20 + 18, so two
    // give 38, where mixing up the two values would give 40 or 36.
    int Height() override { return 18; }
};

std::vector<std::string> Lines(const std::string& text, float width) {
    FixedMetrics m;
    std::vector<std::string> out;
    for (const std::u32string& line : BreakLines(DecodeUtf8(text), width, m)) {
        std::string ascii;
        // The narrowing cast keeps the text intact only for ASCII, so cases passed through here
        // must stay ASCII.
        for (char32_t c : line) ascii += char(c);
        out.push_back(ascii);
    }
    return out;
}

TEST(TextLayout, BreaksLines) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Width 0 means no limit: only newlines break there, and empty text still yields one empty
    // line. Otherwise the width is in pixels at 10 per character, so "hello world" needs 110.
    const Case cases[] = {
        {"", 0, {""}},
        {"one line", 0, {"one line"}},
        {"a\nb\r\n\nc", 0, {"a", "b", "", "c"}},
        {"hello world", 0, {"hello world"}},
        {"hello world", 110, {"hello world"}},       // exactly fits
        {"hello world", 100, {"hello", "world"}},
        {"hello   world  ", 60, {"hello", "world"}},  // spaces at a break are dropped
        {"  indented", 200, {"  indented"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},   // a word wider than the box
        {"ab cdefghij k", 40, {"ab", "cdef", "ghij", "k"}},
        {"a\nbb cc", 30, {"a", "bb", "cc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << '"' << c.text << "\" in " << c.width;
}

TEST(TextLayout, PlacesGlyphsByAlignment) {
    using engine::TextAnchor;
    FixedMetrics m;
    engine::UiText t;
    t.text = "ab\ncd";  // two lines, 20 wide; the block is 20 + 18 = 38 tall
    t.min = {100, 200};
    t.size = {60, 100};
    struct Case {
        TextAnchor anchor;
        glm::vec2 firstPen;  // the first glyph's left edge and top
    };
    // The box spans x 100 to 160 and y 200 to 300. Centring 20 px of text starts at 100 + (60 -
    // 20) / 2 = 120, right alignment at 160 - 20 = 140. The block's top is 300 for upper, 200 + 38
    // = 238 for lower, and halfway between, 269, for middle.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {100, 300}},   {TextAnchor::UpperCenter, {120, 300}}, {TextAnchor::UpperRight, {140, 300}},
        {TextAnchor::MiddleLeft, {100, 269}},  {TextAnchor::MiddleCenter, {120, 269}}, {TextAnchor::MiddleRight, {140, 269}},
        {TextAnchor::LowerLeft, {100, 238}},   {TextAnchor::LowerCenter, {120, 238}}, {TextAnchor::LowerRight, {140, 238}},
    };
    for (const Case& c : cases) {
        t.alignment = c.anchor;
        std::vector<platform::PlacedGlyph> g = LayOutText(t, m);
        // Asserted rather than expected, because the lines below index the glyphs. The newline
        // places none, so index 2 is "c".
        ASSERT_EQ(g.size(), 4u);
        EXPECT_EQ(g[0].penTopLeft, c.firstPen) << int(c.anchor);
        EXPECT_EQ(g[1].penTopLeft, c.firstPen + glm::vec2(10, 0));
        EXPECT_EQ(g[2].penTopLeft, c.firstPen + glm::vec2(0, -20)) << "second line, one line skip down";
    }
}

TEST(TextLayout, KerningSpacesAndWrapInPlacement) {
    FixedMetrics m;
    engine::UiText t;
    t.text = "AV A";
    t.min = {0, 0};
    t.size = {100, 18};
    t.alignment = engine::TextAnchor::UpperLeft;
    std::vector<platform::PlacedGlyph> g = LayOutText(t, m);
    ASSERT_EQ(g.size(), 3u) << "spaces place no glyph";
    // Pens run A at 0, V at 10 - 2 = 8, the space at 18 and the last A at 28, ending at 38, the
    // width measured below.
    EXPECT_EQ(g[1].penTopLeft.x, 8);   // kerned
    EXPECT_EQ(g[2].penTopLeft.x, 28);  // after the space
    EXPECT_EQ(platform::MeasureBlock(DecodeUtf8("AV A"), m), glm::vec2(38, 18));
    EXPECT_EQ(platform::MeasureBlock(DecodeUtf8("a\nlonger"), m), glm::vec2(60, 38));

    t.text = "aa bb";
    t.size = {30, 100};
    t.wrap = true;
    g = LayOutText(t, m);
    ASSERT_EQ(g.size(), 4u);
    // "aa bb" needs 50 px and the box has 30, so it wraps. The top line is at 100 and the next one
    // skip lower, at 80.
    EXPECT_EQ(g[2].penTopLeft, glm::vec2(0, 80)) << "\"bb\" starts the second line";
}

// One TextLayout lays out text after text (the renderer keeps one for every text of a frame):
// each layout is the one a fresh LayOutText gives, whatever came before it.
TEST(TextLayout, ALayoutKeptForManyTextsPlacesEachAsAFreshOne) {
    FixedMetrics m;
    auto text = [](std::string s, bool wrap, engine::TextAnchor anchor) {
        engine::UiText t;
        t.text = std::move(s);
        t.min = {10, 20};
        t.size = {50, 100};
        t.wrap = wrap;
        t.alignment = anchor;
        return t;
    };
    // Long, short, empty and long again: glyphs or lines left over from an earlier text would
    // change a later count or position.
    const engine::UiText texts[] = {
        text("a long line that wraps\tand\r\nbreaks averylongword", true, engine::TextAnchor::UpperLeft),
        text("ab", false, engine::TextAnchor::MiddleCenter),
        text("", true, engine::TextAnchor::LowerRight),
        text("AV\n\n  x", false, engine::TextAnchor::UpperRight),
        text("a long line that wraps\tand\r\nbreaks averylongword", true, engine::TextAnchor::UpperLeft),
    };
    platform::TextLayout layout;
    for (const engine::UiText& t : texts) {
        const std::vector<platform::PlacedGlyph> fresh = LayOutText(t, m);
        const std::vector<platform::PlacedGlyph>& kept = layout.LayOut(t, m);
        ASSERT_EQ(kept.size(), fresh.size()) << '"' << t.text << '"';
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept[i].code, fresh[i].code) << '"' << t.text << "\" glyph " << i;
            EXPECT_EQ(kept[i].penTopLeft, fresh[i].penTopLeft) << '"' << t.text << "\" glyph " << i;
        }
    }
}

}  // namespace
