#pragma once
// The UI font, DejaVu Sans (regular and bold) from the Debian font package, opened through
// SDL_ttf at whole-pixel sizes. It measures text for the engine's layout exactly as the
// renderer lays it out, and needs no window, so headless runs measure the same way.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/DrawList.h"

namespace platform {

class FontFace;

class FontLibrary final : public engine::TextMeasurer {
public:
    // Where the font files are looked for (the first folder holding DejaVuSans.ttf wins):
    // $IDLEPARK_FONT_DIR, then /usr/share/fonts/truetype/dejavu.
    static std::filesystem::path FindFontDirectory();

    // The system's copy, which a font folder that cannot be opened falls back to.
    static constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";

    // Starts SDL_ttf and finds the font files; the chosen regular face must open, or the
    // system's copy is used with a warning. Without any, text is measured by the engine's
    // estimate and not drawn; one error line says so.
    FontLibrary();
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool available() const { return available_; }
    // The face at `pixelSize` (rounded, at least 1); nullptr when the fonts are missing.
    FontFace* Face(float pixelSize, bool bold);

    glm::vec2 Measure(const std::string& utf8, float fontSize, bool bold) override;

private:
    bool available_ = false;
    bool startedTtf_ = false;
    std::filesystem::path regular_, bold_;
    std::map<std::pair<int, bool>, std::unique_ptr<FontFace>> faces_;
};

}  // namespace platform
