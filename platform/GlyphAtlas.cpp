/*
 * Finds a glyph's texture and uv rectangle, and on a miss rasterises it, makes room and uploads
 * its alpha. Only the newest page is filled, by a pen that moves right along a row, then down by
 * the row's tallest glyph. BeginFrame may delete the textures earlier results name, so it belongs
 * before a frame's first lookup.
 */
#include "platform/GlyphAtlas.h"

namespace platform {

void GlyphAtlas::BeginFrame() {
    if (pages_.size() <= kMaxPages) return;
    // Pages and entries go together, since an entry holds the id of a page's texture.
    pages_.clear();
    glyphs_.clear();
    penX_ = penY_ = rowHeight_ = 0;
}

bool GlyphAtlas::Place(int width, int height, glm::ivec2& at) {
    constexpr int kGap = 1;  // keeps linear filtering from reading a neighbour
    if (width + kGap > kPageSize || height + kGap > kPageSize) return false;
    // With the pen at 500 a glyph 11 wide still fits (500 + 11 + 1 = 512); one 12 wide starts a
    // new row.
    if (pages_.empty() || penX_ + width + kGap > kPageSize) {
        penX_ = 0;
        penY_ += rowHeight_;
        rowHeight_ = 0;
    }
    if (pages_.empty() || penY_ + height + kGap > kPageSize) {
        pages_.push_back(std::make_unique<GlTexture>(kPageSize, kPageSize, nullptr, GlTexture::Format::Coverage));
        penX_ = penY_ = rowHeight_ = 0;
    }
    at = {penX_, penY_};
    penX_ += width + kGap;
    rowHeight_ = std::max(rowHeight_, height + kGap);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(FontFace& face, bool bold, char32_t code) {
    auto key = std::make_tuple(face.pixelSize(), bold, code);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    Glyph glyph;
    int offsetX = 0;
    SDL_Surface* surface = face.RenderGlyph(code, offsetX);
    std::vector<std::uint8_t> rgba;
    glm::ivec2 at;
    if (surface && GlTexture::ToPremultipliedRgba(surface, rgba)) {
        if (Place(surface->w, surface->h, at)) {
            // The glyph is white: premultiplied, each of its colours equals its alpha.
            std::vector<std::uint8_t> coverage(rgba.size() / 4);
            for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = rgba[i * 4 + 3];
            // Place gives room on the last page only, so that is the one to write.
            GlTexture& page = *pages_.back();
            page.Update(at.x, at.y, surface->w, surface->h, coverage.data());
            glyph.texture = page.id();
            glyph.uvMin = glm::vec2(at) / float(kPageSize);
            glyph.uvMax = glm::vec2(at.x + surface->w, at.y + surface->h) / float(kPageSize);
            glyph.size = {float(surface->w), float(surface->h)};
            glyph.offsetX = float(offsetX);
        }
    }
    if (surface) SDL_FreeSurface(surface);
    // A failed glyph is stored too, with texture 0, so it is not rasterised again at each lookup.
    return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace platform
