/*
 * Serves GL textures for named pictures out of two caches: file bytes by name, and rasterised
 * textures by name and rounded size. Texture() gets the bytes through SourceOf(), rounds both
 * sides with BucketSize() and calls Rasterise() only for a key it has not seen. Each use stamps
 * the entry with the frame counter, which EndFrame() advances and compares for eviction, so the
 * age limit only works if EndFrame() runs once per frame.
 */
#include "platform/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Pictures.h"

namespace platform {

int PictureCache::BucketSize(float pixels) {
    if (!(pixels > 0)) return 8;  // also NaN
    int size = std::min(kMaxSize, int(std::ceil(pixels)));
    // For 100 pixels: power is 64, step is 16, and the result is 112. Up to 63 pixels the step
    // stays at 8.
    int power = 1;
    while (power * 2 <= size) power *= 2;
    int step = std::max(8, power / 4);
    return std::min(kMaxSize, (size + step - 1) / step * step);
}

const PictureCache::Source& PictureCache::SourceOf(const std::string& name) {
    // Under another assets root the same name can mean another file, so both caches are emptied.
    // References returned earlier by this method end here.
    if (engine::Resources::Root() != root_) {
        Clear();
        root_ = engine::Resources::Root();
    }
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    Source source;
    std::optional<std::filesystem::path> file = engine::Pictures::File(name);
    if (!file || file->empty()) {
        // Not registered: said once per name by the registry. Registered without a file
        // (made up by a test): drawn in its colour without a word.
        if (!engine::Pictures::Has(name)) engine::Pictures::WarnMissing(name);
    } else {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        source.bytes = bytes.str();
        source.svg = file->extension() == ".svg";
        source.usable = !source.bytes.empty();
        if (!source.usable) engine::Debug::LogWarningFormat("Picture \"{}\" cannot be read ({})", name, file->string());
    }
    // Failures are stored too, with usable false, so the file is not looked up again before
    // Clear().
    return sources_.emplace(name, std::move(source)).first->second;
}

std::unique_ptr<GlTexture> PictureCache::Rasterise(const std::string& name, const Source& source, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), int(source.bytes.size()));
    // Only an SVG takes the requested size; other formats load at their own pixel size. Neither
    // call closes rw, hence the close below.
    SDL_Surface* surface = source.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    std::vector<std::uint8_t> rgba;
    bool ok = GlTexture::ToPremultipliedRgba(surface, rgba);
    if (surface && !ok) SDL_FreeSurface(surface);
    if (!ok) {
        engine::Debug::LogWarningFormat("Picture \"{}\" cannot be read ({})", name, IMG_GetError());
        return nullptr;
    }
    auto texture = std::make_unique<GlTexture>(surface->w, surface->h, rgba.data());
    SDL_FreeSurface(surface);
    return texture;
}

GLuint PictureCache::Texture(const std::string& name, glm::vec2 drawnSize) {
    const Source& source = SourceOf(name);
    if (!source.usable) return 0;
    auto key = std::make_tuple(name, BucketSize(drawnSize.x), BucketSize(drawnSize.y));
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        std::unique_ptr<GlTexture> texture = Rasterise(name, source, std::get<1>(key), std::get<2>(key));
        if (!texture) {
            // `source` is a const view of this same entry, so the flag is set through the map. It
            // covers the name at every size.
            sources_[name].usable = false;  // warned once; drawn in its colour from now on
            return 0;
        }
        it = textures_.emplace(key, Entry{std::move(texture), frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture->id();
}

void PictureCache::EndFrame() {
    ++frame_;
    // Sweeping every 60th frame means a texture goes 301 to 360 frames after its last use: one
    // last used in frame 10 survives frame 300 (age 290) and goes in frame 360.
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) it = textures_.erase(it);
        else ++it;
    }
}

void PictureCache::Clear() {
    textures_.clear();
    sources_.clear();
}

}  // namespace platform
