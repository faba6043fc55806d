#pragma once
// Pictures for UI quads: the file of a picture comes from the engine's registry
// (engine::Pictures: "coin" is pictures/coin.svg under the assets root); it is rasterised
// through SDL_image at the size it is drawn and kept as a texture.
//
// Sizes are rounded up to a step (a quarter of the size's power of two, at least 8 pixels),
// so a button that bounces through many sizes reuses a few textures. A texture not drawn
// for kEvictAfterFrames frames is released. A missing or unreadable picture logs one
// warning per name (the registry's for an unknown name) and reads as 0: the quad is drawn in
// its plain colour.
//
// With a cache folder set, an SVG rasterised at a size (up to kMaxKeptPixels) is kept there
// with the SVG it came from and SDL_image's version, and read back by a later run instead of
// rasterised again. SDL_image's version is known without loading the library where the
// folder's stamp still holds (RasteriserKnown): a run whose pictures all come from the folder
// does not load SDL_image at all.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/GlTexture.h"

namespace platform {

class PictureCache {
public:
    static constexpr std::uint64_t kEvictAfterFrames = 300;
    static constexpr int kMaxSize = 4096;
    static constexpr int kMaxKeptPixels = 512 * 512;

    // Where rasterised pictures are kept between runs; empty (the default): nowhere.
    static void SetCacheFolder(std::filesystem::path folder);
    // Whether the cache folder's stamp still names the SDL_image this process would load: the
    // library file it was written for (path, device, inode, size, change time) is unchanged,
    // and so is everything the dynamic loader finds it by (this program's file,
    // LD_LIBRARY_PATH, LD_PRELOAD, /etc/ld.so.cache and the folders LD_LIBRARY_PATH names).
    // Then SDL_image's version is the stamp's and the library is loaded only to rasterise.
    // Written whenever the library is loaded for the cache (a missing or outdated stamp).
    static bool RasteriserKnown();

    // The texture size for a picture drawn `pixels` wide (or tall).
    static int BucketSize(float pixels);

    // The texture of `name` for a quad of `drawnSize` pixels; 0 when there is none.
    GLuint Texture(const std::string& name, glm::vec2 drawnSize);
    // Ends a frame: releases what was not drawn for a while.
    void EndFrame();
    void Clear();
    size_t textureCount() const { return textures_.size(); }

private:
    struct Source {
        bool usable = false;
        bool svg = false;
        std::string bytes;
    };
    struct Entry {
        std::unique_ptr<GlTexture> texture;
        std::uint64_t lastUsed = 0;
    };
    const Source& SourceOf(const std::string& name);
    std::unique_ptr<GlTexture> Rasterise(const std::string& name, const Source& source, int width, int height);

    std::filesystem::path root_;
    std::unordered_map<std::string, Source> sources_;
    std::map<std::tuple<std::string, int, int>, Entry> textures_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
