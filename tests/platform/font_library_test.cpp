/*
 * Loads DejaVu Sans through the font library and checks the chain from face to measured size to
 * placed and rendered glyphs. The measured size has to agree with the layout, since text is
 * aligned by it. A last test breaks the configured font folder and expects the system's copy to
 * step in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/FontFace.h"
#include "platform/FontLibrary.h"
#include "tests/support/TempDirectory.h"

namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the font
        // reports a skip instead of failures.
        if (platform::FontLibrary::FindFontDirectory().empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    platform::FontLibrary fonts;
};

TEST_F(FontLibraryTest, MeasuresAsTheLayoutPlacesGlyphs) {
    ASSERT_TRUE(fonts.available());
    platform::FontFace* face = fonts.Face(24, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->pixelSize(), 24);
    EXPECT_EQ(fonts.Face(23.6f, false), face) << "sizes round to whole pixels and share a face";
    EXPECT_NE(fonts.Face(24, true), face);

    glm::vec2 one = fonts.Measure("idlepark", 24, false);
    // Eight letters must come out between 48 and 192 pixels wide, an average of a quarter to one
    // whole font size per letter.
    EXPECT_GT(one.x, 24 * 2);
    EXPECT_LT(one.x, 24 * 8);
    EXPECT_EQ(one.y, float(face->Height()));
    EXPECT_GT(fonts.Measure("idlepark", 24, true).x, one.x) << "bold is wider";
    EXPECT_NEAR(fonts.Measure("idlepark", 48, false).x, 2 * one.x, 0.1f * one.x);
    EXPECT_EQ(fonts.Measure("", 24, false).x, 0);
    glm::vec2 two = fonts.Measure("idle\npark", 24, false);
    // The line skip counts once per line break and the last line adds its own height, so two lines
    // are not simply twice the height.
    EXPECT_EQ(two.y, float(face->LineSkip() + face->Height()));
    EXPECT_LT(two.x, one.x);

    // Centred in a box of exactly its measured size, the text starts at the box's left edge.
    engine::UiText t;
    t.text = "idlepark";
    t.fontSize = 24;
    t.min = {10, 10};
    t.size = one;
    std::vector<platform::PlacedGlyph> g = platform::LayOutText(t, *face);
    ASSERT_EQ(g.size(), 8u);
    // y points up here, so the top of the text is the box's lower edge plus its height: 10 +
    // one.y.
    EXPECT_EQ(g.front().penTopLeft, glm::vec2(10, 10 + one.y));
}

TEST_F(FontLibraryTest, GlyphsAreWhiteCoverage) {
    platform::FontFace* face = fonts.Face(32, false);
    ASSERT_NE(face, nullptr);
    // Starts at a positive value, so the check below passes only if RenderGlyph has written the
    // offset.
    int offset = 99;
    SDL_Surface* glyph = face->RenderGlyph(U'j', offset);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->h, face->Height());
    EXPECT_LT(offset, 0) << "'j' reaches left of its pen position";
    // The caller owns the returned surface and has to free it.
    SDL_FreeSurface(glyph);
    EXPECT_EQ(face->RenderGlyph(U' ', offset), nullptr) << "nothing to draw for a space";
    EXPECT_GT(face->Advance(U' '), 0);
}

}  // namespace

namespace {

TEST(FontLibraryFallback, ABrokenFontFolderFallsBackToTheSystemsDejaVuWithAWarning) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(platform::FontLibrary::kSystemFontDirectory) / "DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    testsupport::TempDirectory dir;
    // The file has the expected name but no font in it, so the folder looks usable and the failure
    // comes at loading. The temporary stream closes at the end of this statement, which puts the
    // text on disk before the library reads it.
    std::ofstream(dir / "DejaVuSans.ttf") << "not a font";
    ::setenv("IDLEPARK_FONT_DIR", dir.path().c_str(), 1);
    // Capturing starts before the library is built, so that a warning from its constructor is
    // counted too.
    engine::LogCapture log;
    {
        platform::FontLibrary fonts;
        EXPECT_TRUE(fonts.available());
        EXPECT_NE(fonts.Face(20, false), nullptr) << "text is still drawn";
        EXPECT_GT(fonts.Measure("idlepark", 20, false).x, 0);
    }
    ::unsetenv("IDLEPARK_FONT_DIR");
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "using the system's DejaVu Sans"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
