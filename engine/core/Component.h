#pragma once
// Component: something attached to a GameObject. Behaviour: a component with an enabled
// flag and the engine's hooks. The hooks, in the order the engine calls them:
//
//   Awake      once, when the object is first active (scene load, Instantiate, first SetActive)
//   OnEnable   each time the behaviour becomes enabled while its object is active in hierarchy
//   Start      once, before the behaviour's first Update; a behaviour that comes alive during a
//              frame starts on the next tick
//   Update     every frame while enabled and active in hierarchy
//   OnDisable  mirrors OnEnable (also when the object is switched off or destroyed)
//   OnDestroy  when the object (or the component) is removed, if Awake ran
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
struct TypeInfo;

// The UI components the UI system's per-frame walks act on (and the canvases it looks for),
// each told by one virtual call instead of a chain of casts. Other components are None.
enum class UiKind : std::uint8_t { None, ContentSizeFitter, LayoutGroup, ScrollRect, Slider, CanvasGroup, Button, Graphic, RectMask2D, Canvas };

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // The registered type of this component (nullptr for unregistered types).
    const TypeInfo* GetTypeInfo() const;
    // This component as a Behaviour, or nullptr; cheaper than a dynamic_cast on per-frame paths.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    // Which UI component this is, for the UI system (its subclasses keep their base's kind).
    virtual UiKind uiKind() const { return UiKind::None; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() override { return this; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait. Refused (with a log line, returning an empty
    // handle) when the object is inactive.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Engine hooks; override what you need (Update too: the default one is private, below).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // State the engine keeps for the hooks.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    // The default does nothing and tells the engine so: a behaviour that keeps it is left out of
    // the frame's Update calls from then on. Private, so that no override can call it (as
    // `Behaviour::Update()` or through a base class that has none of its own).
    virtual void Update() { updateIsEmpty_ = true; }

    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool destroyed_ = false;      // OnDestroy ran
    bool updateIsEmpty_ = false;  // Update is the default one (learnt from its first call)
    std::int64_t aliveFrame_ = 0; // frame in which it became enabled; Start waits for a later tick
};

}  // namespace engine
