#include "platform/GlTexture.h"

#include <cstring>

namespace platform {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kSwizzle = false;
#else
constexpr bool kSwizzle = true;
#endif

// Coverage as premultiplied white RGBA, where it cannot be sampled so.
std::vector<std::uint8_t> WhiteRgba(const std::uint8_t* coverage, size_t count) {
    std::vector<std::uint8_t> rgba(count * 4, 0);
    if (coverage)
        for (size_t i = 0; i < count; ++i) std::memset(&rgba[i * 4], coverage[i], 4);
    return rgba;
}

}  // namespace

GlTexture::GlTexture(int width, int height, const std::uint8_t* pixels, Format format) : format_(format), width_(width), height_(height) {
    const size_t count = size_t(width) * size_t(height);
    const bool coverage = format == Format::Coverage && kSwizzle;
    std::vector<std::uint8_t> upload;
    if (format == Format::Coverage && !kSwizzle) {
        upload = WhiteRgba(pixels, count);
        pixels = upload.data();
    } else if (!pixels) {
        upload.assign(count * (coverage ? 1 : 4), 0);
        pixels = upload.data();
    }
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (coverage) {
        const GLint red[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, red);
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
    if (format_ == Format::Coverage && kSwizzle) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else if (format_ == Format::Coverage) {
        const std::vector<std::uint8_t> rgba = WhiteRgba(pixels, size_t(width) * size_t(height));
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}
bool GlTexture::ToPremultipliedRgba(SDL_Surface* surface, std::vector<std::uint8_t>& out) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    const size_t row = size_t(rgba->w) * 4;
    out.resize(row * size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) std::memcpy(&out[size_t(y) * row], static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        for (size_t c = 0; c < 3; ++c) out[i + c] = std::uint8_t((out[i + c] * a + 127) / 255);
    }
    return true;
}

}  // namespace platform
