#pragma once
// Whole files read at once (set-up documents, tables, cached pictures and programs): the size is
// asked first and the bytes land in one string, with no stream buffer or character-by-character
// copy between.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace engine {

// Every byte of `file`; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes `file` whole or not at all, for caches: what `write` puts out goes to a temporary beside
// it, named for this process (so another copy of the game writing the same file at once mixes
// nothing in), renamed into place once every byte was written. False, with no temporary left,
// when a step failed. Not synced: a cache file lost in a crash is made again.
bool WriteFileWhole(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write);

}  // namespace engine
