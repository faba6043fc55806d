#pragma once
// One font file at one pixel size: metrics for the layout and white glyph bitmaps for the
// glyph atlas. Advances are cached per code point.
#include <memory>
#include <string>
#include <unordered_map>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/TextLayout.h"

namespace platform {

class FontFace final : public GlyphMetrics {
public:
    // Nullptr when the file cannot be opened.
    static std::unique_ptr<FontFace> Open(const std::string& file, int pixelSize);
    ~FontFace() override;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    int Advance(char32_t code) override;
    int Kerning(char32_t left, char32_t right) override;
    int LineSkip() override { return lineSkip_; }
    int Height() override { return height_; }

    // The glyph as white with coverage in alpha, Height() tall; `offsetX` is where its left
    // edge lies from the pen position. Nullptr for a glyph with nothing to draw.
    SDL_Surface* RenderGlyph(char32_t code, int& offsetX);

private:
    FontFace(TTF_Font* font, int pixelSize);

    TTF_Font* font_;
    int pixelSize_;
    int lineSkip_;
    int height_;
    std::unordered_map<char32_t, int> advances_;
};

}  // namespace platform
