#pragma once
// Whole files read at once (set-up documents, tables, cached pictures and programs): the size is
// asked first and the bytes land in one string, with no stream buffer or character-by-character
// copy between.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Every byte of `file`; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
