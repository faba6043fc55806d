#pragma once
// SDL_image, loaded when a picture is first rasterised or a PNG read or written, not at start:
// a run drawn from the cache folder never needs it, and it pulls in the decoders of formats the
// game never reads (JPEG, TIFF, WebP and theirs). Window::Open has it loaded on a thread of its
// own, alongside the GL libraries, unless the pictures come from the picture cache. In the
// browser build it is linked in as usual.
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace platform {

struct ImageLibrary {
    const SDL_version* (*LinkedVersion)() = nullptr;
    SDL_Surface* (*Load)(const char* file) = nullptr;
    SDL_Surface* (*LoadRW)(SDL_RWops* src, int freesrc) = nullptr;
    SDL_Surface* (*LoadSizedSvgRW)(SDL_RWops* src, int width, int height) = nullptr;
    int (*SavePng)(SDL_Surface* surface, const char* file) = nullptr;
    std::string error;  // why the library could not be had; empty when it was
    std::string file;   // the file the library was loaded from, where the loader tells it

    explicit operator bool() const { return error.empty(); }
    // The library, loaded by the first call (from any thread; the others wait for it).
    static const ImageLibrary& Get();
};

}  // namespace platform
