#include "platform/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <sys/stat.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Pictures.h"
#include "platform/ImageLibrary.h"

namespace platform {
namespace {

std::filesystem::path& CacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

constexpr char kMagic[] = "idlepark picture 1\n";
#ifndef __EMSCRIPTEN__
constexpr char kStampMagic[] = "idlepark rasteriser 1\n";

// A file as the stamp describes it: path, device, inode, size and change time; "-" when it
// cannot be read.
std::string Describe(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + " -\n";
    return fmt::format("{} {} {} {} {}.{}\n", path, st.st_dev, st.st_ino, st.st_size, st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
}

// What the dynamic loader finds SDL_image by, from this program: its own file (its run
// paths), the environment's library paths and preloads (and the folders named there), and
// the system's library cache.
std::string LoaderInputs() {
    std::string out;
    std::error_code ec;
    out += Describe(std::filesystem::read_symlink("/proc/self/exe", ec).string());
    const char* paths = std::getenv("LD_LIBRARY_PATH");
    const char* preload = std::getenv("LD_PRELOAD");
    out += fmt::format("LD_LIBRARY_PATH={}\nLD_PRELOAD={}\n", paths ? paths : "", preload ? preload : "");
    for (std::string_view rest = paths ? paths : ""; !rest.empty();) {
        const std::size_t end = rest.find_first_of(":;");
        const std::string_view folder = rest.substr(0, end);
        if (!folder.empty()) out += Describe(std::string(folder));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    out += Describe("/etc/ld.so.cache");
    return out;
}

std::filesystem::path StampFile() { return CacheFolder() / "rasteriser"; }

// The stamp for the library as loaded now: its version line, then what must stay the same.
std::string StampOf(const ImageLibrary& images) {
    const SDL_version* v = images.LinkedVersion();
    return fmt::format("{}SDL_image {}.{}.{}\n", kStampMagic, v->major, v->minor, v->patch) + Describe(images.file) + LoaderInputs();
}

// Writes the stamp; a cache, so failing to is not an error.
void WriteStamp(const std::string& stamp) {
    std::error_code ec;
    std::filesystem::create_directories(CacheFolder(), ec);
    engine::WriteFileWhole(StampFile(), [&](std::ostream& out) { out << stamp; });
}
#endif

// The version line of the folder's stamp where it still holds (see RasteriserKnown).
std::optional<std::string> StampedVersion() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;  // linked in: nothing to spare
#else
    if (CacheFolder().empty()) return std::nullopt;
    const std::optional<std::string> stamp = engine::ReadWholeFile(StampFile());
    if (!stamp || stamp->compare(0, sizeof(kStampMagic) - 1, kStampMagic) != 0) return std::nullopt;
    const std::size_t versionEnd = stamp->find('\n', sizeof(kStampMagic) - 1);
    const std::size_t fileEnd = versionEnd == std::string::npos ? std::string::npos : stamp->find('\n', versionEnd + 1);
    if (fileEnd == std::string::npos) return std::nullopt;
    const std::string version = stamp->substr(sizeof(kStampMagic) - 1, versionEnd - (sizeof(kStampMagic) - 1));
    const std::string file = stamp->substr(versionEnd + 1, fileEnd - versionEnd);  // with its newline
    const std::size_t space = file.find(' ');
    if (version.rfind("SDL_image ", 0) != 0 || space == std::string::npos) return std::nullopt;
    if (file != Describe(file.substr(0, space)) || stamp->compare(fileEnd + 1, std::string::npos, LoaderInputs()) != 0) return std::nullopt;
    return version;
#endif
}

// What is worked out of the rasteriser once per cache folder: the stamp's verdict, read at
// most once (the window asks it before the first picture does), and the version line.
struct Rasteriser {
    std::mutex mutex;
    std::filesystem::path folder;
    bool stampRead = false;
    std::optional<std::string> stamped;  // the stamp's version line, where it holds
    std::optional<std::string> version;  // RasteriserVersion's answer
};

// With the lock held: the stamp's version line for the folder in use.
const std::optional<std::string>& Stamped(Rasteriser& r) {
    if (r.folder != CacheFolder()) {
        r.folder = CacheFolder();
        r.stampRead = false;
        r.version.reset();
    }
    if (!r.stampRead) {
        r.stamped = StampedVersion();
        r.stampRead = true;
    }
    return r.stamped;
}

Rasteriser& TheRasteriser() {
    static Rasteriser r;
    return r;
}

// SDL_image's version line ("SDL_image 2.6.3"; 0.0.0 where the library cannot be had), from
// the stamp where it holds, else from the library, loaded now (and stamped).
std::string RasteriserVersion() {
    Rasteriser& r = TheRasteriser();
    std::lock_guard lock(r.mutex);
    const std::optional<std::string>& stamped = Stamped(r);
    if (r.version) return *r.version;
    if (stamped) return *(r.version = stamped);
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images) return *(r.version = "SDL_image 0.0.0");
    const SDL_version* v = images.LinkedVersion();
    r.version = fmt::format("SDL_image {}.{}.{}", v->major, v->minor, v->patch);
#ifndef __EMSCRIPTEN__
    if (!r.folder.empty() && !images.file.empty()) WriteStamp(StampOf(images));
#endif
    return *r.version;
}

// What a kept picture must match: the rasteriser, the SVG and the size asked for.
std::string Identity(const std::string& svg, int width, int height) {
    return fmt::format("{}{}\n{}x{}\n{}\n", kMagic, RasteriserVersion(), width, height, svg.size()) + svg;
}

std::filesystem::path CacheFile(const std::string& identity, int width, int height) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : identity) hash = (hash ^ c) * 1099511628211ull;
    return CacheFolder() / fmt::format("{:016x}-{}x{}.rgba", hash, width, height);
}

// The premultiplied pixels kept for `identity` (and their size); false when there are none.
bool ReadKept(const std::string& identity, const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    const std::optional<std::string> read = engine::ReadWholeFile(file);
    if (!read) return false;
    const std::string& bytes = *read;
    const std::size_t fixed = identity.size() + 2 * sizeof(std::int32_t);
    if (bytes.size() < fixed || bytes.compare(0, identity.size(), identity) != 0) return false;
    std::int32_t w = 0, h = 0;
    std::memcpy(&w, bytes.data() + identity.size(), sizeof(w));
    std::memcpy(&h, bytes.data() + identity.size() + sizeof(w), sizeof(h));
    if (w <= 0 || h <= 0 || w > PictureCache::kMaxSize || h > PictureCache::kMaxSize || bytes.size() != fixed + std::size_t(w) * std::size_t(h) * 4)
        return false;
    width = w;
    height = h;
    rgba.assign(bytes.begin() + std::ptrdiff_t(fixed), bytes.end());
    return true;
}

// Keeps rasterised pixels for the next run; a cache, so failing to write them is not an error.
void Keep(const std::string& identity, const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    engine::WriteFileWhole(file, [&](std::ostream& out) {
        const std::int32_t size[2] = {width, height};
        out.write(identity.data(), std::streamsize(identity.size()));
        out.write(reinterpret_cast<const char*>(size), sizeof(size));
        out.write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
    });
}

}  // namespace

void PictureCache::SetCacheFolder(std::filesystem::path folder) { CacheFolder() = std::move(folder); }

bool PictureCache::RasteriserKnown() {
    Rasteriser& r = TheRasteriser();
    std::lock_guard lock(r.mutex);
    return Stamped(r).has_value();
}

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
        source.bytes = engine::ReadWholeFile(*file).value_or(std::string());
        source.svg = file->extension() == ".svg";
        source.usable = !source.bytes.empty();
        if (!source.usable) engine::Debug::LogWarningFormat("Picture \"{}\" cannot be read ({})", name, file->string());
    }
    return sources_.emplace(name, std::move(source)).first->second;
}

std::unique_ptr<GlTexture> PictureCache::Rasterise(const std::string& name, const Source& source, int width, int height) {
    const bool keep = source.svg && !CacheFolder().empty() && width * height <= kMaxKeptPixels;
    std::string identity;
    std::filesystem::path file;
    if (keep) {
        identity = Identity(source.bytes, width, height);
        file = CacheFile(identity, width, height);
        int w = 0, h = 0;
        std::vector<std::uint8_t> kept;
        if (ReadKept(identity, file, w, h, kept)) return std::make_unique<GlTexture>(w, h, kept.data());
    }
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images) {
        engine::Debug::LogWarningFormat("Picture \"{}\" cannot be read ({})", name, images.error);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), int(source.bytes.size()));
    SDL_Surface* surface = source.svg ? images.LoadSizedSvgRW(rw, width, height) : images.LoadRW(rw, 0);
    SDL_RWclose(rw);
    std::vector<std::uint8_t> rgba;
    bool ok = GlTexture::ToPremultipliedRgba(surface, rgba);
    if (surface && !ok) SDL_FreeSurface(surface);
    if (!ok) {
        engine::Debug::LogWarningFormat("Picture \"{}\" cannot be read ({})", name, IMG_GetError());
        return nullptr;
    }
    auto texture = std::make_unique<GlTexture>(surface->w, surface->h, rgba.data());
    if (keep) Keep(identity, file, surface->w, surface->h, rgba);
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
