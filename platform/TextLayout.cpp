/*
 * Turns text into lines and then into glyph positions. Characters are first normalised through
 * AppendRead, then BreakInto splits them at newlines and hands each paragraph to WrapParagraph
 * when a width limit is set. Lines are index ranges into that normalised text, so the text must
 * stay unchanged while they are in use. LineWidth serves wrapping, measuring and alignment alike,
 * and the placement loop repeats its kerning and advance steps, so the two must change together.
 */
#include "platform/TextLayout.h"

#include <cmath>

#include "engine/text/Utf8.h"

namespace platform {
namespace {

using Line = TextLayout::Line;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// A character as the layout reads it: '\r' is dropped, a tab is a space.
void AppendRead(char32_t c, std::u32string& out) {
    if (c != U'\r') out.push_back(c == U'\t' ? U' ' : c);
}

Line TrimTrailingSpaces(std::u32string_view s, Line line) {
    while (line.end > line.begin && IsSpace(s[line.end - 1])) --line.end;
    return line;
}

// Breaks the paragraph [begin, end) of `s` (no '\n' in it) into lines no wider than `maxWidth`.
void WrapParagraph(std::u32string_view s, size_t begin, size_t end, float maxWidth, GlyphMetrics& m, std::vector<Line>& out) {
    // Measures the whole range afresh, since kerning makes a line's width more than the sum of its
    // words' widths.
    auto fits = [&](size_t from, size_t to) { return float(LineWidth(s.substr(from, to - from), m)) <= maxWidth; };
    Line line{begin, begin};
    auto empty = [&] { return line.end == line.begin; };
    size_t i = begin;
    while (i < end) {
        // The next word with the spaces before it.
        size_t start = i;
        while (i < end && IsSpace(s[i])) ++i;
        size_t wordStart = i;
        while (i < end && !IsSpace(s[i])) ++i;
        if (wordStart == i) break;  // only spaces are left
        // An empty line takes the spaces before the word too, so a paragraph's indentation
        // survives. With advances of 10, no kerning and maxWidth 50, "ab cdef" first holds "ab"
        // (20); adding " cdef" makes 70, so "ab" is pushed and "cdef" (40) starts the next line.
        const Line candidate{empty() ? start : line.begin, i};
        if (fits(candidate.begin, candidate.end)) {
            line = candidate;
        } else if (!empty()) {
            out.push_back(TrimTrailingSpaces(s, line));
            line = {wordStart, wordStart};
            // The word is read again with an empty line, so it then either fits or is split, and
            // the loop moves on.
            i = wordStart;  // the word starts the next line, without the spaces before it
        } else {
            // Wider than the rectangle on its own: break it between characters.
            for (size_t c = candidate.begin; c < candidate.end; ++c) {
                // An empty line takes its character even if that alone is too wide, so each line
                // advances by at least one. The tail stays open for the next word.
                if (!empty() && !fits(line.begin, c + 1)) {
                    out.push_back(line);
                    line = {c, c};
                }
                if (empty()) line.begin = c;
                line.end = c + 1;
            }
        }
    }
    // Runs for an empty or all-space paragraph too, which gives one empty line.
    out.push_back(TrimTrailingSpaces(s, line));
}

// The lines of `s` (as the layout reads it): at every '\n', and with `maxWidth` > 0 wrapped.
void BreakInto(std::u32string_view s, float maxWidth, GlyphMetrics& m, std::vector<Line>& out) {
    size_t paragraph = 0;
    // Runs one past the end to close the last paragraph: empty text gives one line, "a\n" gives
    // two.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != U'\n') continue;
        if (maxWidth > 0) WrapParagraph(s, paragraph, i, maxWidth, m, out);
        else out.push_back({paragraph, i});
        paragraph = i + 1;
    }
}

}  // namespace

int LineWidth(std::u32string_view line, GlyphMetrics& m) {
    int w = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        // 0 marks the line's start, where there is no pair to kern.
        if (prev) w += m.Kerning(prev, c);
        w += m.Advance(c);
        prev = c;
    }
    return w;
}

std::vector<std::u32string> BreakLines(const std::u32string& text, float maxWidth, GlyphMetrics& m) {
    std::u32string read;
    for (char32_t c : text) AppendRead(c, read);
    std::vector<Line> spans;
    BreakInto(read, maxWidth, m, spans);
    std::vector<std::u32string> lines;
    for (Line l : spans) lines.push_back(read.substr(l.begin, l.end - l.begin));
    return lines;
}

glm::vec2 MeasureBlock(const std::u32string& text, GlyphMetrics& m) {
    std::vector<std::u32string> lines = BreakLines(text, 0, m);
    int width = 0;
    for (const auto& l : lines) width = std::max(width, LineWidth(l, m));
    float height = float(int(lines.size()) - 1) * float(m.LineSkip()) + float(m.Height());
    return {float(width), height};
}

std::vector<PlacedGlyph> LayOutText(const engine::UiText& text, GlyphMetrics& m) {
    TextLayout layout;
    // Copied into the returned vector before the local layout and its glyphs are destroyed.
    return layout.LayOut(text, m);
}

const std::vector<PlacedGlyph>& TextLayout::LayOut(const engine::UiText& text, GlyphMetrics& m) {
    using engine::TextAnchor;
    chars_.clear();
    for (size_t at = 0; at < text.text.size();) AppendRead(engine::DecodeUtf8At(text.text, at), chars_);
    lines_.clear();
    // A wrapped text whose rectangle has no width breaks only at newlines.
    BreakInto(chars_, text.wrap ? text.size.x : 0.0f, m, lines_);
    float blockHeight = float(int(lines_.size()) - 1) * float(m.LineSkip()) + float(m.Height());

    int column = 0, row = 0;  // 0 left/upper, 1 centre/middle, 2 right/lower
    switch (text.alignment) {
    case TextAnchor::UpperLeft: column = 0; row = 0; break;
    case TextAnchor::UpperCenter: column = 1; row = 0; break;
    case TextAnchor::UpperRight: column = 2; row = 0; break;
    case TextAnchor::MiddleLeft: column = 0; row = 1; break;
    case TextAnchor::MiddleCenter: column = 1; row = 1; break;
    case TextAnchor::MiddleRight: column = 2; row = 1; break;
    case TextAnchor::LowerLeft: column = 0; row = 2; break;
    case TextAnchor::LowerCenter: column = 1; row = 2; break;
    case TextAnchor::LowerRight: column = 2; row = 2; break;
    }
    // With y up, min.y 100, size.y 50 and a block of 20, top is 150, 135 or 120. A block taller
    // than the rectangle overhangs it.
    float top = text.min.y + text.size.y;                                       // upper
    if (row == 1) top = text.min.y + 0.5f * (text.size.y + blockHeight);       // middle
    if (row == 2) top = text.min.y + blockHeight;                              // lower
    top = std::round(top);

    glyphs_.clear();
    const std::u32string_view chars = chars_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::u32string_view line = chars.substr(lines_[i].begin, lines_[i].end - lines_[i].begin);
        float width = float(LineWidth(line, m));
        float x = text.min.x;
        if (column == 1) x += 0.5f * (text.size.x - width);
        if (column == 2) x += text.size.x - width;
        // Advances and kerning are integers, so rounding the start keeps the later pen positions
        // whole.
        float pen = std::round(x);
        float lineTop = top - float(i) * float(m.LineSkip());
        char32_t prev = 0;
        for (char32_t c : line) {
            if (prev) pen += float(m.Kerning(prev, c));
            // Spaces yield no glyph but still move the pen and take part in kerning, as in
            // LineWidth.
            if (!IsSpace(c)) glyphs_.push_back({c, {pen, lineTop}});
            pen += float(m.Advance(c));
            prev = c;
        }
    }
    return glyphs_;
}

}  // namespace platform
