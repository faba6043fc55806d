/*
 * Locates the regular and bold font files once, at construction, and then opens faces from them on
 * demand, cached by rounded pixel size and weight. Measuring text goes through the same cached
 * faces as drawing, or through a rough estimate when no face can be had. One availability flag
 * chooses between the two, and a later failed open clears it as well.
 */
#include "platform/FontLibrary.h"

#include <cmath>
#include <cstdlib>

#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "platform/FontFace.h"

namespace platform {

std::filesystem::path FontLibrary::FindFontDirectory() {
    std::vector<std::filesystem::path> candidates;
    if (const char* dir = std::getenv("IDLEPARK_FONT_DIR"); dir && *dir) candidates.emplace_back(dir);
    candidates.emplace_back(kSystemFontDirectory);
    std::error_code ec;
    for (const auto& dir : candidates)
        if (std::filesystem::is_regular_file(dir / "DejaVuSans.ttf", ec)) return dir;
    return {};
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            engine::Debug::LogErrorFormat("fonts: SDL_ttf cannot start ({}); text is not drawn", TTF_GetError());
            return;
        }
        startedTtf_ = true;
    }
    std::filesystem::path dir = FindFontDirectory();
    if (dir.empty()) {
        engine::Debug::LogError("fonts: DejaVuSans.ttf not found (install fonts-dejavu-core or set IDLEPARK_FONT_DIR); text is not drawn");
        return;
    }
    std::error_code ec;
    auto opens = [](const std::filesystem::path& file) { return FontFace::Open(file.string(), 16) != nullptr; };
    if (!opens(dir / "DejaVuSans.ttf")) {
        const std::filesystem::path system = kSystemFontDirectory;
        // Copied before the next probe, which can replace SDL_ttf's error text.
        const std::string why = TTF_GetError();
        if (dir == system || !opens(system / "DejaVuSans.ttf")) {
            engine::Debug::LogErrorFormat("fonts: {} cannot be opened ({}); text is not drawn", (dir / "DejaVuSans.ttf").string(), why);
            return;
        }
        engine::Debug::LogWarningFormat("fonts: {} cannot be opened ({}); using the system's DejaVu Sans in {}",
                                        (dir / "DejaVuSans.ttf").string(), why, system.string());
        dir = system;
    }
    regular_ = dir / "DejaVuSans.ttf";
    bold_ = dir / "DejaVuSans-Bold.ttf";
    // Without a usable bold file, bold text is drawn with the regular one.
    if (!std::filesystem::is_regular_file(bold_, ec) || !opens(bold_)) bold_ = regular_;
    available_ = true;
}

FontLibrary::~FontLibrary() {
    // Members are destroyed after this body, so the faces must go here, before SDL_ttf shuts down.
    faces_.clear();
    if (startedTtf_) TTF_Quit();
}

FontFace* FontLibrary::Face(float pixelSize, bool bold) {
    if (!available_) return nullptr;
    // 15.5 becomes 16 and 0.3 becomes 1, so nearby sizes share one face.
    int size = std::max(1, int(std::lround(pixelSize)));
    auto key = std::make_pair(size, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    std::unique_ptr<FontFace> face = FontFace::Open((bold ? bold_ : regular_).string(), size);
    if (!face) {
        engine::Debug::LogErrorFormat("fonts: cannot open {} at {} px: {}", (bold ? bold_ : regular_).string(), size, TTF_GetError());
        // Later calls return at once, so the error is logged once; faces already handed out stay
        // valid.
        available_ = false;
        return nullptr;
    }
    return faces_.emplace(key, std::move(face)).first->second.get();
}

glm::vec2 FontLibrary::Measure(const std::string& utf8, float fontSize, bool bold) {
    FontFace* face = Face(fontSize, bold);
    // Ten code points at size 20 give 110 by 24; line breaks are not considered.
    if (!face) return {0.55f * fontSize * float(engine::CountCodePoints(utf8)), fontSize * 1.2f};
    return MeasureBlock(engine::DecodeUtf8(utf8), *face);
}

}  // namespace platform
