/*
 * Moves whole files between disk and memory. Reading sizes one string from the stream's end
 * position and streams the content when no position is available; writing fills a sibling
 * temporary, then renames it over the target.
 */
#include "engine/core/Files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        // Not seekable (a pipe, say): read it through as it comes.
        std::ifstream again(file, std::ios::binary);
        if (!again) return std::nullopt;
        std::ostringstream bytes;
        bytes << again.rdbuf();
        return bytes.str();
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured gives fewer bytes than asked; this drops the zero
    // padding left behind.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool WriteFileWhole(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write) {
    std::filesystem::path temp = file;
    temp += "." + std::to_string(getpid()) + ".partial";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) write(out);
        // Flushing before the rename brings out errors on buffered bytes, such as a full disk,
        // while the target is still untouched.
        if (!out || !out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace engine
