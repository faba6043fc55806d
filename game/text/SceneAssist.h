#pragma once
// Stateless helpers over the scene: finding children by name, attaching an object under a
// parent, fetching components, and splitting and joining path texts. Main thread only, as is
// everything that touches the scene.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class SceneAssist {
public:
    // ---- scene ----
    // Puts `sp` under `parent` with local position zero, no local rotation and local scale one,
    // on the layer of the parent's object, and returns it. With `Instantiate` set a copy of `sp`
    // is made (under `parent`, so its creation steps already see it there) and placed and
    // returned instead.
    // Nothing when both are absent; `sp` (or its copy) unchanged when `parent` is absent, and
    // `sp` itself when it is absent. Refused with an error line, returning `sp` unchanged, when
    // the move cannot be made: `sp` is a template (not alive) and is not copied, `parent` is a
    // template, or `parent` lies inside `sp`.
    static engine::GameObject* AttachObject(engine::Transform* parent, engine::GameObject* sp, bool Instantiate);

    // The first child of `node`; nothing when it has none or `node` is absent.
    static engine::Transform* NextChildTransform(const engine::Transform* node);
    // The child at `name` under `node`: a direct child's name or a path "a/b" of names (inactive
    // objects included); nothing when a step is missing or `node` is absent. An empty name
    // finds `node` itself.
    static engine::Transform* FindChildTransform(const engine::Transform* node, std::string_view name);
    // The object of that child, or nothing.
    static engine::GameObject* FindChildEntity(const engine::Transform* node, std::string_view name);
    // FindChildTransform on `trans`; when that finds nothing, the same deep search below each
    // child of `trans` in sibling order, the first hit winning. A match nearer to `trans` beats
    // a deeper one in the same branch (but an earlier branch is searched to its end first).
    static engine::Transform* FindChildDeep(const engine::Transform* trans, std::string_view name);
    // The component T on the child FindChildTransform finds; nothing when there is no such
    // child or it has no T.
    template <class T>
    static T* FindChildComponent(const engine::Transform* node, std::string_view name) {
        engine::Transform* child = FindChildTransform(node, name);
        return child ? child->GetComponent<T>() : nullptr;
    }
    // The component T on a scene object, or on the object of a component (a behaviour);
    // nothing for an absent source or when it has no T.
    template <class T>
    static T* GetComponent(const engine::GameObject* source) {
        return source ? source->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetComponent(const engine::Component* source) {
        return source ? source->GetComponent<T>() : nullptr;
    }
    // False for an absent or disabled behaviour; otherwise whether its object is active in the
    // hierarchy (its own flag and all its parents').
    static bool GetActive(const engine::Behaviour* mb);

    // ---- path texts ----
    // Both "/" and "\\" separate directories.
    //
    // The part after the last separator (all of `srcPath` when there is none); with
    // `bRemoveExtension`, cut before the last "." of that part when it has one:
    // "a/b/c.txt" -> "c.txt", or "c" with the extension removed.
    static std::string GetFileName(std::string_view srcPath, bool bRemoveExtension);
    // The extension with its dot ("a/c.png" -> ".png"); "" when the name has no dot
    // ("a.b/c" -> ""); nothing for an absent path.
    static std::optional<std::string> GetFileExt(std::optional<std::string_view> srcPath);
    // The text before the last separator: "a/b/c.txt" -> "a/b"; "" when there is no separator
    // or it is the first character ("/c.txt" -> "").
    static std::string GetDirectory(std::string_view srcPath);
    // `lhPath` and `rhPath` joined with the platform's directory separator, which is not
    // doubled when `lhPath` already ends with it ("a" + "b" and "a/" + "b" both give "a/b");
    // either side alone when the other is empty. An absent side throws std::invalid_argument
    // naming it ("lhPath" first, then "rhPath").
    static std::string CombinePath(std::optional<std::string_view> lhPath, std::optional<std::string_view> rhPath);
};
