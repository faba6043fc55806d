#pragma once
// An RGBA picture in memory and its PNG file form (screenshots, and the window test reading
// them back).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// 8-bit RGBA pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at column x, row y counted from the top; {0,0,0,0} outside.
    struct Pixel {
        std::uint8_t r, g, b, a;
    };
    Pixel At(int x, int y) const;
};

// False with `error` naming the file when it cannot be written.
bool SavePng(const Image& image, const std::string& path, std::string& error);
// Nothing, with `error` naming the file, when it cannot be read.
std::optional<Image> LoadPng(const std::string& path, std::string& error);

}  // namespace platform
