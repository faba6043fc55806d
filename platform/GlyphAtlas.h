#pragma once
// Glyph bitmaps packed into 512 x 512 coverage texture pages (a byte a pixel), row by row, cached per font size,
// weight and code point. When more than kMaxPages pages are in use at the start of a frame
// the atlas starts over (glyphs are rasterised again as they are drawn), so a frame's glyphs
// always stay valid until it is drawn. Pages are small so that the first text of a run
// costs little to set up (a page is cleared and uploaded whole) and little memory.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/FontFace.h"
#include "platform/GlTexture.h"

namespace platform {

class GlyphAtlas {
public:
    static constexpr int kPageSize = 512;
    static constexpr size_t kMaxPages = 24;  // 6 MB of pages at most

    struct Glyph {
        GLuint texture = 0;  // 0: nothing to draw (a space, or a failed glyph)
        glm::vec2 uvMin{0}, uvMax{0};  // uv of the top-left and the bottom-right corner
        glm::vec2 size{0};
        float offsetX = 0;   // from the pen position to the bitmap's left edge
    };

    const Glyph& Get(FontFace& face, bool bold, char32_t code);
    void BeginFrame();
    size_t pageCount() const { return pages_.size(); }

private:
    bool Place(int width, int height, glm::ivec2& at);

    std::vector<std::unique_ptr<GlTexture>> pages_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    std::map<std::tuple<int, bool, char32_t>, Glyph> glyphs_;
};

}  // namespace platform
