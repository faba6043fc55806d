/*
 * Reads single pixels of an in-memory RGBA picture and moves whole pictures to and from files by
 * way of SDL surfaces. Saving and loading both ask ImageLibrary::Get first, which may load
 * SDL_image, and return its error text with the path if that failed. Each surface made here is
 * freed on every path that follows.
 */
#include "platform/Image.h"

#include <cstring>

#include <SDL2/SDL.h>

#include "platform/ImageLibrary.h"

namespace platform {

Image::Pixel Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened to size_t before multiplying, so a large picture does not overflow int. At width 10,
    // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool SavePng(const Image& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "cannot write " + path + ": the image is empty";
        return false;
    }
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images) {
        error = "cannot write " + path + ": " + images.error;
        return false;
    }
    // The surface borrows the pixels instead of copying them, so the image must outlive it and
    // rgba must hold width * height * 4 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot write ") + path + ": " + SDL_GetError();
        return false;
    }
    int rc = images.SavePng(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::optional<Image> LoadPng(const std::string& path, std::string& error) {
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images) {
        error = "cannot read " + path + ": " + images.error;
        return std::nullopt;
    }
    SDL_Surface* loaded = images.Load(path.c_str());
    if (!loaded) {
        error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return std::nullopt;
    }
    // Gives R, G, B, A byte order whatever layout the file decoded to.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot read ") + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be wider than w * 4, while Image keeps its
    // rows packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[size_t(y) * size_t(rgba->w) * 4], static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace platform
