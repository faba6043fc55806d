/*
 * Keeps picture names with their sizes and files in one registry, filled from SVG files on disk or
 * by hand. Lookups go through Loaded, which first reads the assets' pictures if the current root
 * has not been read yet. Folder reading takes the name from the relative path and the size from
 * the start of the file, by a small scan of the svg tag and not a full XML parse. Clear and
 * WarnMissing use the bare registry, so they never trigger a read.
 */
#include "engine/ui/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
struct Picture {
    glm::vec2 size{0.0f};
    // Empty for a picture that was only given to Register.
    std::optional<std::filesystem::path> file;
};

struct Registry {
    std::map<std::string, Picture, std::less<>> pictures;
    std::optional<std::filesystem::path> loadedRoot;  // the assets root read last
    // Names already reported by WarnMissing; Clear empties it, so they can be reported again.
    std::set<std::string, std::less<>> warned;
};

Registry& R() {
    static Registry r;
    return r;
}

int LoadFolderInto(Registry& r, const std::filesystem::path& dir);

// Reads <assets root>/pictures once per root.
Registry& Loaded() {
    Registry& r = R();
    const std::filesystem::path& root = Resources::Root();
    if (!r.loadedRoot || *r.loadedRoot != root) {
        // Set even when the folder turns out to be missing, so that later lookups do not probe the
        // disk again.
        r.loadedRoot = root;
        std::error_code ec;
        if (std::filesystem::is_directory(root / "pictures", ec)) LoadFolderInto(r, root / "pictures");
    }
    return r;
}

// The value of attribute `name` in the tag text, or empty.
std::string Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // The name must start the tag text or follow white space: in stroke-width="2" width="64"
        // the first "width" follows a hyphen and is skipped, and the result is 64.
        bool boundary = pos == 0 || std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        size_t i = pos + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (boundary && i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char q = tag[i];
                // The value runs to the next quote of the same kind, so the other kind may occur
                // inside it.
                size_t end = tag.find(q, i + 1);
                if (end != std::string_view::npos) return std::string(tag.substr(i + 1, end - i - 1));
            }
        }
        pos += name.size();
    }
    return {};
}

// "64", "64px", "64.5": the number; a percentage or other units count as missing.
std::optional<float> Length(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    std::string unit(end);
    // strtof stops at the first character it cannot use: "64px" leaves "px" and passes, "50%"
    // leaves "%" and is refused.
    if (!unit.empty() && unit != "px") return std::nullopt;
    // Written as a negation so that NaN is refused along with zero and negative numbers.
    if (!(v > 0)) return std::nullopt;
    return v;
}
}  // namespace

std::optional<glm::vec2> Pictures::ParseSvgSize(std::string_view svg) {
    size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view tag = svg.substr(start + 4, end - start - 4);
    auto w = Length(Attribute(tag, "width"));
    auto h = Length(Attribute(tag, "height"));
    if (w && h) return glm::vec2(*w, *h);
    std::string box = Attribute(tag, "viewBox");
    // The box numbers may be separated by commas, at which stream extraction would stop.
    std::replace(box.begin(), box.end(), ',', ' ');
    std::istringstream in(box);
    float x, y, bw, bh;
    // The box fills in only what is missing: width="64" with viewBox "0 0 32 16" gives 64 x 16.
    if (in >> x >> y >> bw >> bh && bw > 0 && bh > 0) return glm::vec2(w ? *w : bw, h ? *h : bh);
    return std::nullopt;
}

namespace {
int LoadFolderInto(Registry& r, const std::filesystem::path& dir) {
    int added = 0;
    std::error_code ec;
    // A failed open or step sets ec, which ends the loop; pictures read before that stay
    // registered and counted.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& path = it->path();
        if (!it->is_regular_file() || path.extension() != ".svg") continue;
        // Below dir, icons/coin.svg becomes "icons/coin", with forward slashes on every platform.
        std::string name = path.lexically_relative(dir).replace_extension().generic_string();
        std::ifstream f(path, std::ios::binary);
        // Only the first 4096 bytes are searched, so the svg tag must close within them for its
        // size to be found.
        std::string head(4096, '\0');
        f.read(head.data(), std::streamsize(head.size()));
        // A shorter file fills only part of the buffer; the rest is cut off before parsing.
        head.resize(size_t(f.gcount()));
        auto size = Pictures::ParseSvgSize(head);
        if (!size) Debug::LogWarning(fmt::format("Picture {}: no width/height or viewBox in the svg element; its size counts as 0 x 0", path.string()));
        // Replaces an entry of the same name, size and file both; a picture of unknown size is
        // still registered.
        r.pictures[name] = {size.value_or(glm::vec2(0.0f)), path};
        ++added;
    }
    if (ec) Debug::LogWarning(fmt::format("Pictures: cannot read the folder {}: {}", dir.string(), ec.message()));
    return added;
}
}  // namespace

// Loaded runs first, so the assets' pictures are in place before dir's and dir wins on equal
// names.
int Pictures::LoadFolder(const std::filesystem::path& dir) { return LoadFolderInto(Loaded(), dir); }

void Pictures::Register(std::string name, glm::vec2 size) {
    Registry& r = Loaded();
    auto& p = r.pictures[std::move(name)];
    // Only the size is set: a picture that came from a file keeps that file.
    p.size = size;
}

bool Pictures::Has(std::string_view name) {
    const auto& p = Loaded().pictures;
    return p.find(name) != p.end();
}

std::optional<glm::vec2> Pictures::Size(std::string_view name) {
    const auto& p = Loaded().pictures;
    auto it = p.find(name);
    if (it == p.end()) return std::nullopt;
    return it->second.size;
}

std::optional<std::filesystem::path> Pictures::File(std::string_view name) {
    const auto& p = Loaded().pictures;
    auto it = p.find(name);
    if (it == p.end()) return std::nullopt;
    return it->second.file;
}

std::vector<std::string> Pictures::Names() {
    std::vector<std::string> out;
    for (const auto& [name, p] : Loaded().pictures) out.push_back(name);
    return out;
}

void Pictures::Clear() {
    Registry& r = R();
    r.pictures.clear();
    r.warned.clear();
    // With no root recorded, the next Loaded call reads the folder again.
    r.loadedRoot.reset();
}

void Pictures::WarnMissing(std::string_view name) {
    Registry& r = R();
    if (r.warned.count(name)) return;
    r.warned.emplace(name);
    Debug::LogWarning(fmt::format("Picture \"{}\" is not registered (no assets/pictures/{}.svg)", name, name));
}

}  // namespace engine
