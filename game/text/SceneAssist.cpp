/*
 * Places objects in the scene graph, looks up child nodes by name or path, and splits and joins
 * path texts. The lookups build on each other: the object lookup goes through the child lookup,
 * and the deep search repeats the plain search from node to node until one hits. No state is kept
 * between calls. An absent node gives null, while joining paths throws when a side is absent.
 */
#include "text/SceneAssist.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "text/Constants.h"

namespace {

// The platform constant is a wide character on Windows, so it is narrowed to fit the char texts
// used here.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

engine::GameObject* SceneAssist::AttachObject(engine::Transform* parent, engine::GameObject* sp, bool Instantiate) {
    if (parent == nullptr && sp == nullptr) return nullptr;
    if (Instantiate && sp != nullptr) {
        // No copy is made under a template parent: the copy is then created without a parent, and
        // the live check below logs an error and returns it unplaced.
        const bool underParent = parent != nullptr && parent->gameObject()->isLive();
        sp = engine::Instantiate(*sp, underParent ? parent : nullptr);
    }
    if (sp == nullptr || parent == nullptr) return sp;

    // Moving a template into the scene (or a live object into a template) would tear the
    // template apart; so would a parent that lies inside the object itself.
    if (!sp->isLive() || !parent->gameObject()->isLive()) {
        engine::Debug::LogErrorFormat("AttachObject: {} cannot be put under {}: only live objects are attached; "
                                      "pass Instantiate to attach a copy of a template",
                                      sp->name, parent->gameObject()->name);
        return sp;
    }
    // When a copy was made, sp is that copy and the parent cannot lie inside it, so this concerns
    // moving the object itself. Going ahead would close a loop in the hierarchy.
    if (parent->IsChildOf(sp->transform())) {
        engine::Debug::LogErrorFormat("AttachObject: {} cannot be put under its own descendant {}", sp->name,
                                      parent->gameObject()->name);
        return sp;
    }

    engine::Transform* t = sp->transform();
    t->SetParent(parent, false);
    // Local values are relative to the parent, so they are reset after the move; the object ends
    // up exactly on its parent's origin.
    t->localPosition = Constants::Vec3_Zero;
    t->localRotation = Constants::QuaternionIdentity;
    t->localScale = Constants::Vec3_One;
    sp->layer = parent->gameObject()->layer;
    return sp;
}

engine::Transform* SceneAssist::NextChildTransform(const engine::Transform* node) {
    if (node == nullptr || node->childCount() == 0) return nullptr;
    return node->GetChild(0);
}

engine::Transform* SceneAssist::FindChildTransform(const engine::Transform* node, std::string_view name) {
    return node ? node->Find(name) : nullptr;
}

engine::GameObject* SceneAssist::FindChildEntity(const engine::Transform* node, std::string_view name) {
    engine::Transform* child = FindChildTransform(node, name);
    return child ? child->gameObject() : nullptr;
}

engine::Transform* SceneAssist::FindChildDeep(const engine::Transform* trans, std::string_view name) {
    if (trans == nullptr) return nullptr;
    if (engine::Transform* hit = trans->Find(name)) return hit;
    const int count = trans->childCount();
    // A node without children skips the loop, which ends the recursion. A path in `name` is
    // matched afresh from each visited node.
    for (int i = 0; i < count; ++i)
        if (engine::Transform* hit = FindChildDeep(trans->GetChild(i), name)) return hit;
    return nullptr;
}

bool SceneAssist::GetActive(const engine::Behaviour* mb) {
    if (mb == nullptr || !mb->enabled()) return false;
    return mb->gameObject()->activeInHierarchy();
}

std::string SceneAssist::GetFileName(std::string_view srcPath, bool bRemoveExtension) {
    const std::size_t sep = LastSeparator(srcPath);
    std::string_view name = sep == std::string_view::npos ? srcPath : srcPath.substr(sep + 1);
    if (bRemoveExtension) {
        // Only the last dot counts: "a.tar.gz" becomes "a.tar", and ".cfg" becomes empty.
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name);
}

std::optional<std::string> SceneAssist::GetFileExt(std::optional<std::string_view> srcPath) {
    if (!srcPath) return std::nullopt;
    // One search finds the last dot or separator, whichever comes later. In "a.b/c" that is the
    // slash, so the dot belongs to a directory and there is no extension.
    const std::size_t i = srcPath->find_last_of("/\\.");
    if (i == std::string_view::npos || IsSeparator((*srcPath)[i])) return std::string();
    return std::string(srcPath->substr(i));
}

std::string SceneAssist::GetDirectory(std::string_view srcPath) {
    const std::size_t sep = LastSeparator(srcPath);
    if (sep == std::string_view::npos || sep == 0) return std::string();
    return std::string(srcPath.substr(0, sep));
}

std::string SceneAssist::CombinePath(std::optional<std::string_view> lhPath, std::optional<std::string_view> rhPath) {
    if (!lhPath) throw std::invalid_argument("CombinePath: missing argument lhPath");
    if (!rhPath) throw std::invalid_argument("CombinePath: missing argument rhPath");
    if (rhPath->empty()) return std::string(*lhPath);
    if (lhPath->empty()) return std::string(*rhPath);
    std::string out(*lhPath);
    // back() needs a non-empty text, which the test of lhPath above guarantees.
    if (out.back() != kSeparator) out += kSeparator;
    out += *rhPath;
    return out;
}
