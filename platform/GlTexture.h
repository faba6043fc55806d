#pragma once
// A texture sampled linearly and clamped at the edges, holding premultiplied RGBA, or a
// coverage (one byte a pixel, in red): the glyph pages, a quarter of the memory of RGBA ones.
// The UI's picture program reads a coverage texture's red as premultiplied white (a texture
// swizzle would do the same, but WebGL 2 has none).
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>
#include "platform/GlApi.h"

namespace platform {

class GlTexture {
public:
    enum class Format { Rgba, Coverage };

    // `pixels` (RGBA, or one byte a pixel for Coverage) may be null for a cleared texture.
    GlTexture(int width, int height, const std::uint8_t* pixels, Format format = Format::Rgba);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Pixels as the texture's format has them.
    void Update(int x, int y, int width, int height, const std::uint8_t* pixels);
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Any surface as tightly packed RGBA with premultiplied alpha, top row first.
    static bool ToPremultipliedRgba(SDL_Surface* surface, std::vector<std::uint8_t>& out);

private:
    GLuint id_ = 0;
    Format format_;
    int width_;
    int height_;
};

}  // namespace platform
