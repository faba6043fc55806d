/*
 * Breaks UI text into lines and places a glyph for each visible character, using only the numbers
 * a GlyphMetrics supplies. BreakLines() cuts at newlines and hands each paragraph to
 * WrapParagraph() when there is a width limit. LineWidth() is the common measure for wrapping,
 * block size and alignment. LayOutText() repeats its sum of kerning and advance while moving the
 * pen, so the two must stay in step, or lines would be drawn wider or narrower than they were
 * measured.
 */
#include "platform/TextLayout.h"

#include <cmath>

#include "engine/text/Utf8.h"

namespace platform {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

void TrimTrailingSpaces(std::u32string& s) {
    while (!s.empty() && IsSpace(s.back())) s.pop_back();
}

// Breaks one paragraph (no '\n' in it) into lines no wider than `maxWidth`.
void WrapParagraph(const std::u32string& para, float maxWidth, GlyphMetrics& m, std::vector<std::u32string>& out) {
    // Measures the whole line anew, so that kerning across the join with the added word counts.
    auto fits = [&](const std::u32string& s) { return float(LineWidth(s, m)) <= maxWidth; };
    std::u32string line;
    size_t i = 0;
    // With advances of 10, no kerning and a limit of 50, "ab cd ef" grows to "ab cd" (50); adding
    // " ef" would make 80, so that line is stored and "ef" starts the next.
    while (i < para.size()) {
        // The next word with the spaces before it.
        size_t start = i;
        while (i < para.size() && IsSpace(para[i])) ++i;
        size_t wordStart = i;
        while (i < para.size() && !IsSpace(para[i])) ++i;
        // A paragraph of nothing but spaces leaves here with an empty line.
        if (wordStart == i) break;  // only spaces are left
        std::u32string candidate = line + para.substr(start, i - start);
        if (fits(candidate)) {
            line = std::move(candidate);
        } else if (!line.empty()) {
            TrimTrailingSpaces(line);
            out.push_back(std::move(line));
            line.clear();
            // The line is empty now, so on the second try the word either fits or is split below;
            // the loop cannot repeat this step for the same word.
            i = wordStart;  // the word starts the next line, without the spaces before it
        } else {
            // Wider than the rectangle on its own: break it between characters.
            for (char32_t c : candidate) {
                // The check for an empty line gives each line at least one character, even one
                // wider than the limit. The last piece stays in `line`, so following words can
                // join it.
                if (!line.empty() && !fits(line + c)) {
                    out.push_back(std::move(line));
                    line.clear();
                }
                line += c;
            }
        }
    }
    TrimTrailingSpaces(line);
    // Stored even when empty, which keeps blank lines between paragraphs.
    out.push_back(std::move(line));
}

}  // namespace

int LineWidth(const std::u32string& line, GlyphMetrics& m) {
    int w = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        // A zero `prev` marks the start of the line, where there is no pair to kern.
        if (prev) w += m.Kerning(prev, c);
        w += m.Advance(c);
        prev = c;
    }
    return w;
}

std::vector<std::u32string> BreakLines(const std::u32string& text, float maxWidth, GlyphMetrics& m) {
    std::vector<std::u32string> lines;
    std::u32string para;
    auto flush = [&] {
        if (maxWidth > 0) WrapParagraph(para, maxWidth, m, lines);
        else lines.push_back(para);
        para.clear();
    };
    for (char32_t c : text) {
        // Dropped so that "\r\n" counts as one break.
        if (c == U'\r') continue;
        if (c == U'\n') flush();
        else para += c == U'\t' ? U' ' : c;
    }
    // Ends the last paragraph, which has no '\n' after it. The result therefore has at least one
    // line: empty text gives one, "a\n" gives two.
    flush();
    return lines;
}

glm::vec2 MeasureBlock(const std::u32string& text, GlyphMetrics& m) {
    std::vector<std::u32string> lines = BreakLines(text, 0, m);
    int width = 0;
    for (const auto& l : lines) width = std::max(width, LineWidth(l, m));
    // Three lines with a skip of 20 and a height of 18 make 2 * 20 + 18 = 58.
    float height = float(int(lines.size()) - 1) * float(m.LineSkip()) + float(m.Height());
    return {float(width), height};
}

std::vector<PlacedGlyph> LayOutText(const engine::UiText& text, GlyphMetrics& m) {
    using engine::TextAnchor;
    std::vector<std::u32string> lines = BreakLines(engine::DecodeUtf8(text.text), text.wrap ? text.size.x : 0.0f, m);
    float blockHeight = float(int(lines.size()) - 1) * float(m.LineSkip()) + float(m.Height());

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
    // y points up and min is the lower edge. For min.y 100, a rectangle 60 tall and a block of 40,
    // top is 160 for upper, 150 for middle and 140 for lower.
    float top = text.min.y + text.size.y;                                       // upper
    if (row == 1) top = text.min.y + 0.5f * (text.size.y + blockHeight);       // middle
    if (row == 2) top = text.min.y + blockHeight;                              // lower
    top = std::round(top);

    std::vector<PlacedGlyph> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& line = lines[i];
        float width = float(LineWidth(line, m));
        float x = text.min.x;
        // A line wider than the rectangle gives a negative offset here and sticks out equally on
        // both sides.
        if (column == 1) x += 0.5f * (text.size.x - width);
        if (column == 2) x += text.size.x - width;
        // Rounding the start is enough: advances and kerning are integers, so every later pen
        // position is whole too.
        float pen = std::round(x);
        float lineTop = top - float(i) * float(m.LineSkip());
        char32_t prev = 0;
        for (char32_t c : line) {
            if (prev) pen += float(m.Kerning(prev, c));
            // Spaces produce no glyph but still move the pen and take part in kerning, as in
            // LineWidth().
            if (!IsSpace(c)) out.push_back({c, {pen, lineTop}});
            pen += float(m.Advance(c));
            prev = c;
        }
    }
    return out;
}

}  // namespace platform
