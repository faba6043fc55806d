/*
 * Builds the object tree and turns changes of its flags into engine calls. An object counts as
 * live once it has a scene, and as active when its own flag and those of all its ancestors are
 * set; the hooks for components, behaviours and routines depend on both. Flags are stored before
 * the engine is told, so code run from a hook reads the new state. Detached trees take the same
 * edits without running hooks.
 */
#include "engine/core/GameObject.h"

#include "engine/core/EngineLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject(std::string n, bool rect) : name(std::move(n)) {
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    // The raw pointer is taken before the move: components_ owns the transform, as its first
    // entry, and transform_ is only a shortcut to it.
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children go first so that nothing below outlives its parent's transform.
    children_.clear();
    components_.clear();
}

std::unique_ptr<GameObject> MakeDetachedObject(std::string name, bool rect) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    Engine& e = Engine::Current();
    // A child of a rect parent gets a RectTransform even when `rect` is false. The object becomes
    // a root first, so the scene owns it before SetParent moves it.
    auto owned = MakeDetachedObject(std::move(name), rect || (parent && parent->isRect()));
    GameObject* go = e.AddRoot(std::move(owned));
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Hooks follow the effective state, not the flag. Under an inactive parent `was` and `now` are
    // both false, so only the flag and the structure version change.
    bool was = isLive() && activeInHierarchy();
    activeSelf_ = active;
    bool now = isLive() && activeInHierarchy();
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    if (isLive()) EngineLifecycle::MarkFlagChanged(*e);
    if (!was && now) EngineLifecycle::Activate(*e, *this);
    else if (was && !now) EngineLifecycle::Deactivate(*e, *this);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    if (UiKind kind = raw->uiKind(); kind != UiKind::None) uiKinds_ |= 1u << unsigned(kind);
    components_.push_back(std::move(component));
    if (Engine* e = Engine::CurrentOrNull(); e && isLive()) EngineLifecycle::MarkStructureChanged(*e);
    return raw;
}

// Rebuilds the mask from scratch because a bit can't tell how many components share its kind: with
// two of one kind attached, removing one must leave the bit set.
void GameObject::RecountUiKinds() {
    uiKinds_ = 0;
    for (const auto& c : components_)
        if (UiKind kind = c->uiKind(); kind != UiKind::None) uiKinds_ |= 1u << unsigned(kind);
}

// Changes liveness for the whole subtree but runs no hooks; that is left to the caller.
void GameObject::SetSceneOfTree(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneOfTree(scene);
}

// Sets only the parent link and ownership; the child's scene_ stays as it was, and the engine
// isn't told.
void GameObject::AppendChildDetached(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

namespace detail {
void OnComponentAdded(GameObject& go, Component& c) {
    Behaviour* b = c.AsBehaviour();
    // Runs after AddComponentInstance has set the owner, which the hooks may need. Plain
    // components, templates and inactive objects stop here.
    if (!b || !go.isLive() || !go.activeInHierarchy()) return;
    EngineLifecycle::AwakeAndEnable(Engine::Current(), *b);
}
}  // namespace detail

// Component ------------------------------------------------------------------------------

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const TypeInfo* Component::GetTypeInfo() const { return TypeRegistry::Find(typeid(*this)); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject* go = gameObject();
    // On a template or an inactive object the new flag is only recorded, since no hook is due.
    if (!go || !go->isLive() || !go->activeInHierarchy()) return;
    Engine& e = Engine::Current();
    EngineLifecycle::MarkFlagChanged(e);
    if (enabled) EngineLifecycle::EnableBehaviour(e, *this);
    else EngineLifecycle::DisableBehaviour(e, *this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->isLive() && gameObject()->activeInHierarchy();
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    GameObject* go = gameObject();
    // Only the object's state is checked, not enabled_, so a disabled behaviour on an active
    // object can still start routines. On refusal the caller gets a default handle and the routine
    // is destroyed unstarted.
    if (!go || !go->isLive() || !go->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + (go ? go->name : std::string()) +
                        "' is inactive!");
        return {};
    }
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineHandle handle) {
    if (Engine* e = Engine::CurrentOrNull()) e->StopRoutine(handle);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* e = Engine::CurrentOrNull()) e->StopRoutinesOf(*this);
}

// Scene ------------------------------------------------------------------------------------

Scene::~Scene() {
    // Roots are torn down in reverse so later objects (which may refer to earlier ones) go first.
    while (!roots_.empty()) roots_.pop_back();
}

// For "A/B/C" the root must be named "A" and its transform looks up "B/C". Root names may repeat:
// when one "A" lacks the rest of the path, the search goes on to the next.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
