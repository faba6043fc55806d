/*
 * Creates, updates and deletes one OpenGL texture, and turns SDL surfaces into the bytes an RGBA
 * one takes. The format chosen at construction decides how Update reads its pixels, and the GL
 * calls need a current context.
 */
#include "platform/GlTexture.h"

#include <cstring>

namespace platform {

GlTexture::GlTexture(int width, int height, const std::uint8_t* pixels, Format format) : format_(format), width_(width), height_(height) {
    const bool coverage = format == Format::Coverage;
    std::vector<std::uint8_t> cleared;
    if (!pixels) {
        cleared.assign(size_t(width) * size_t(height) * (coverage ? 1 : 4), 0);
        pixels = cleared.data();
    }
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Coverage rows can have any width, such as 5 bytes; the default alignment of 4 would step 8
    // bytes from row to row and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // There is one mip level, and the default minifying filter would need the whole chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (coverage) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}

GlTexture::~GlTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

void GlTexture::Update(int x, int y, int width, int height, const std::uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format_ == Format::Coverage) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}
// The caller keeps ownership of the surface, and `out` is untouched when the result is false.
bool GlTexture::ToPremultipliedRgba(SDL_Surface* surface, std::vector<std::uint8_t>& out) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    const size_t row = size_t(rgba->w) * 4;
    out.resize(row * size_t(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may exceed its pixels, while `out` has no
    // padding.
    for (int y = 0; y < rgba->h; ++y) std::memcpy(&out[size_t(y) * row], static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255
        // leaves the colour unchanged.
        for (size_t c = 0; c < 3; ++c) out[i + c] = std::uint8_t((out[i + c] * a + 127) / 255);
    }
    return true;
}

}  // namespace platform
