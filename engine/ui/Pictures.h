#pragma once
// The registry of pictures: a name and a size in pixels for each. A picture named "coin" is the
// file assets/pictures/coin.svg ("icons/coin" is assets/pictures/icons/coin.svg); its size is
// the SVG's width and height (or its viewBox). Widgets refer to pictures by name only; the
// platform's renderer draws them, finding the file with Pictures::File.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A picture, by its registered name ("" for none).
using Sprite = std::string;

struct Pictures {
    // Adds or replaces a picture (tests, generated pictures).
    static void Register(std::string name, glm::vec2 size);
    static bool Has(std::string_view name);
    static std::optional<glm::vec2> Size(std::string_view name);
    // The picture's file; nothing for a registered picture without one.
    static std::optional<std::filesystem::path> File(std::string_view name);
    static std::vector<std::string> Names();
    // Reads every *.svg below `dir` (after the assets' own, which it may replace); returns how
    // many were read. The registry reads <assets root>/pictures by itself on first use, and
    // again after the root changes.
    static int LoadFolder(const std::filesystem::path& dir);
    // The width and height of an SVG document's root element; nothing when it has neither
    // width/height nor a viewBox.
    static std::optional<glm::vec2> ParseSvgSize(std::string_view svgText);
    // Forgets everything; the assets' pictures are read again on the next use.
    static void Clear();
    // Logs once per name that a widget asked for a picture the registry does not have.
    static void WarnMissing(std::string_view name);
};

}  // namespace engine
