#pragma once
// An RGBA texture holding premultiplied alpha, sampled linearly and clamped at the edges.
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>
#include "platform/GlApi.h"

namespace platform {

class GlTexture {
public:
    // `rgba` may be empty for a cleared texture.
    GlTexture(int width, int height, const std::uint8_t* rgba);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    void Update(int x, int y, int width, int height, const std::uint8_t* rgba);
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Any surface as tightly packed RGBA with premultiplied alpha, top row first.
    static bool ToPremultipliedRgba(SDL_Surface* surface, std::vector<std::uint8_t>& out);

private:
    GLuint id_ = 0;
    int width_;
    int height_;
};

}  // namespace platform
