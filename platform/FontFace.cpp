/*
 * Wraps one SDL_ttf font at one pixel size and gives out its metrics and glyph pictures. Open
 * loads the font and hands it to the object, which closes it on destruction. Advances are kept
 * after the first request; kerning and pictures are asked of SDL_ttf each time.
 */
#include "platform/FontFace.h"

#include <algorithm>
#include <memory>

namespace platform {

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, int pixelSize) {
    // SDL_ttf sizes are points at 72 dpi, which makes a point one pixel.
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return std::unique_ptr<FontFace>(new FontFace(font, pixelSize));
}

FontFace::FontFace(TTF_Font* font, int pixelSize)
    : font_(font), pixelSize_(pixelSize), lineSkip_(TTF_FontLineSkip(font)), height_(TTF_FontHeight(font)) {}

FontFace::~FontFace() { TTF_CloseFont(font_); }

int FontFace::Advance(char32_t code) {
    auto it = advances_.find(code);
    if (it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A failure is stored as 0 too, so a code without metrics is asked for only once.
    if (TTF_GlyphMetrics32(font_, Uint32(code), &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    advances_.emplace(code, advance);
    return advance;
}

int FontFace::Kerning(char32_t left, char32_t right) { return TTF_GetFontKerningSizeGlyphs32(font_, Uint32(left), Uint32(right)); }

// Returns nullptr, with offsetX untouched, when there are no metrics or nothing to draw; otherwise
// the caller must free the surface. A left edge of -2 gives offsetX -2, while 3 gives 0.
SDL_Surface* FontFace::RenderGlyph(char32_t code, int& offsetX) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, Uint32(code), &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
    if (maxx <= minx) return nullptr;  // a space
    // The rendered box starts at the glyph's left bearing when that is negative.
    offsetX = std::min(0, minx);
    return TTF_RenderGlyph32_Blended(font_, Uint32(code), SDL_Color{255, 255, 255, 255});
}

}  // namespace platform
