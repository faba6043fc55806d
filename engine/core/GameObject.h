#pragma once
// A scene object: a name, an active flag, a layer, hide flags, one Transform and a list of
// components. The hierarchy owns its objects: a scene owns its roots, each object owns its
// children. Templates are objects too, held by the resources and never alive: no hooks run on
// them and no query finds them.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

enum HideFlags : unsigned {
    HideFlags_None = 0,
    HideFlags_HideInHierarchy = 1,
    HideFlags_DontSave = 2,
    HideFlags_HideAndDontSave = 3,
};

class GameObject final : public Object {
public:
    std::string name;
    int layer = 0;            // 0..31
    unsigned hideFlags = HideFlags_None;
    std::string tag = "Untagged";

    ~GameObject() override;

    // Makes a new object at the root of the active scene (or under `parent`), active.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool rect = false);

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Alive: part of a loaded scene (not a template, not being torn down).
    bool isLive() const { return scene_ != nullptr; }
    Scene* scene() const { return scene_; }

    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a component of this UI kind is attached (kept as components come and go), so the
    // UI system's walks pass over plain objects without looking at their components.
    bool HasUiKind(UiKind kind) const { return (uiKinds_ >> unsigned(kind)) & 1u; }
    bool HasAnyUiKind() const { return uiKinds_ != 0; }
    // Whether any of the kinds in `mask` (bits 1 << UiKind) is attached.
    bool HasAnyUiKindOf(std::uint32_t mask) const { return (uiKinds_ & mask) != 0; }
    // Adds an already constructed component (used by the set-up loader and AddComponent).
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    // Builders of detached trees (the loader, Instantiate) append children with this; never
    // use it on a live object.
    void AppendChildDetached(std::unique_ptr<GameObject> child);

    GameObject* parentObject() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Asks the memory for the transform and parent links, for a walk over many objects' poses.
    void PrefetchPlacement() const {
        __builtin_prefetch(&transform_);
        __builtin_prefetch(&parent_);
    }
    // "Root/child/grandchild" from the scene root.
    std::string Path() const;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneLoader;
    explicit GameObject(std::string name, bool rect);
    // Puts this object and everything below it in `scene` (nullptr: a detached tree).
    void SetSceneOfTree(Scene* scene);
    void RecountUiKinds();

    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    std::uint32_t uiKinds_ = 0;  // bit 1 << UiKind of each attached UI component
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;

    friend std::unique_ptr<GameObject> MakeDetachedObject(std::string name, bool rect);
};

// A new object that belongs to no scene yet (the loader and Instantiate build trees this way).
std::unique_ptr<GameObject> MakeDetachedObject(std::string name, bool rect);

// Components -----------------------------------------------------------------------------

namespace detail {
void OnComponentAdded(GameObject& go, Component& c);  // Engine.cpp: hooks on a live object
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AddComponentInstance(std::move(owned));
    detail::OnComponentAdded(*this, *raw);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy() && isLive()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (!includeInactive && !child->activeSelf_) continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const GameObject& go) -> void {
        if (!includeInactive && !go.activeSelf_) return;
        for (const auto& c : go.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : go.children_) self(self, *child);
    };
    if (includeInactive || activeInHierarchy() || !isLive()) walk(walk, *this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
