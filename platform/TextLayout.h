#pragma once
// Line breaking and placement of UI text, over the metrics of one font at one size. No SDL
// here, so the rules can be tested with made-up metrics.
//
// A block of n lines is (n - 1) * lineSkip + height tall. Lines break at '\n'; with wrap on,
// also between words where the next word would pass the rectangle's width, and inside a word
// that is wider than the rectangle on its own. Spaces at a wrapped line's end are dropped.
// Pen positions are whole pixels so glyphs land on the pixel grid.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace platform {

// Metrics of one font at one size, in pixels.
class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    virtual int Advance(char32_t code) = 0;
    virtual int Kerning(char32_t left, char32_t right) = 0;
    virtual int LineSkip() = 0;  // from one line's top to the next line's top
    virtual int Height() = 0;    // ascent + descent: the height of one line's glyph boxes
};

// A glyph's box: its left edge at the pen position and its top at the line's top, in screen
// pixels with y up.
struct PlacedGlyph {
    char32_t code;
    glm::vec2 penTopLeft;
};

// The lines of `text`; `maxWidth` <= 0 breaks only at '\n'.
std::vector<std::u32string> BreakLines(const std::u32string& text, float maxWidth, GlyphMetrics& metrics);

int LineWidth(std::u32string_view line, GlyphMetrics& metrics);

// Width of the widest line and the block's height, without wrapping.
glm::vec2 MeasureBlock(const std::u32string& text, GlyphMetrics& metrics);

// Every glyph of `text` placed in its rectangle by its alignment (wrapping when asked).
std::vector<PlacedGlyph> LayOutText(const engine::UiText& text, GlyphMetrics& metrics);

// Lays out one text after another as LayOutText does, keeping its memory: once it has grown to
// the longest text, a layout allocates nothing (the renderer lays out every text every frame).
class TextLayout {
public:
    // The placed glyphs, valid until the next call.
    const std::vector<PlacedGlyph>& LayOut(const engine::UiText& text, GlyphMetrics& metrics);

    // A line: [begin, end) of the characters the layout read.
    struct Line {
        size_t begin, end;
    };

private:
    std::u32string chars_;  // the text's code points, without '\r', tabs as spaces
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace platform
