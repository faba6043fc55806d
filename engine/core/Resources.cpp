/*
 * Finds asset files under the roots and keeps one loaded copy of each template by path. The cache
 * owns the templates, so a pointer from LoadTemplate is good only until UnloadAll or SetRoot. A
 * template enters the cache after its document, references included, has loaded in full; until
 * then its path sits in a set that exposes cycles.
 */
#include "engine/core/Resources.h"

#include <map>
#include <set>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace {

struct ResourceState {
    std::filesystem::path root = IDLEPARK_DEFAULT_ASSETS;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
    std::map<const GameObject*, std::string> templatePaths;
    std::set<std::string, std::less<>> loading;
};

ResourceState& S() {
    static ResourceState s;
    return s;
}

// Refuses absolute paths and any path with a ".." component, wherever it stands; "a..b" is an
// ordinary name and passes.
bool SafeRelative(std::string_view path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    // Cached templates came from the old root, and the same path may name another file under the
    // new one.
    UnloadAll();
    S().root = std::move(root);
}

const std::filesystem::path& Resources::Root() { return S().root; }

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) {
    if (path.empty() || !SafeRelative(path)) return std::nullopt;
    std::vector<std::filesystem::path> roots{S().root};
#ifdef IDLEPARK_GENERATED_ASSETS
    // Assets the build makes (the synthesised sounds), under the build tree.
    roots.emplace_back(IDLEPARK_GENERATED_ASSETS);
#endif
    std::error_code ec;
    for (const auto& root : roots) {
        std::filesystem::path base = root / std::filesystem::path(path);
        if (std::filesystem::is_regular_file(base, ec)) return base;
        for (const char* ext : {".csv", ".json", ".txt", ".svg", ".wav"}) {
            std::filesystem::path p = base;
            // Appended, not substituted, so a dot already in the name is kept: "a.b" is tried as
            // "a.b.csv".
            p += ext;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path);
    if (!file) return std::nullopt;
    return ReadWholeFile(*file);
}

GameObject* Resources::LoadTemplate(std::string_view path) {
    ResourceState& s = S();
    if (auto it = s.templates.find(path); it != s.templates.end()) return it->second.get();
    if (s.loading.count(path)) {
        Debug::LogError("Template " + std::string(path) + " refers to itself while loading");
        return nullptr;
    }
    s.loading.insert(std::string(path));
    TemplateLoad loaded = SceneLoader::LoadTemplateDocument(path);
    s.loading.erase(s.loading.find(path));
    // A failure is not remembered, so the next call reads the document again.
    if (!loaded) return nullptr;
    // Taken before the move below empties the owner; the object itself stays at the same address.
    GameObject* raw = loaded.root.get();
    s.templatePaths[raw] = std::string(path);
    s.templates.emplace(std::string(path), std::move(loaded.root));
    return raw;
}

std::string Resources::TemplatePath(const GameObject* root) {
    auto it = S().templatePaths.find(root);
    return it == S().templatePaths.end() ? std::string() : it->second;
}

void Resources::UnloadAll() {
    // Its keys are the addresses of the templates destroyed next, so it must not outlive them.
    S().templatePaths.clear();
    S().templates.clear();
}

}  // namespace engine
