#pragma once
// The object model's side of the engine: the calls GameObject, Transform and Behaviour make when
// objects become active or inactive and behaviours enabled or disabled, and the record of a
// running routine. Only engine/core includes this; game code goes through GameObject::SetActive,
// Behaviour::SetEnabled, Transform::SetParent and StartCoroutine.
#include <cstddef>
#include <cstdint>

#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"

namespace engine {

struct RoutineTask {
    std::uint64_t id = 0;
    Coroutine root;
    Coroutine::Handle current;
    RoutineWait wait;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;  // the owner's address when started: its entry in the per-owner index
    size_t slot = 0;                      // its place in the engine's list of routines
    // The structure version at which the owner was last seen alive: destroying anything changes
    // the structure, so until it changes the owner need not be looked at again.
    std::uint64_t ownerSeen = 0;
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

struct EngineLifecycle {
    static void Activate(Engine& e, GameObject& go) { e.Activate(go); }      // go became active in hierarchy
    static void Deactivate(Engine& e, GameObject& go) { e.Deactivate(go); }  // go stopped being active
    static void EnableBehaviour(Engine& e, Behaviour& b) { e.EnableBehaviour(b); }
    static void DisableBehaviour(Engine& e, Behaviour& b) { e.DisableBehaviour(b); }
    static void AwakeAndEnable(Engine& e, Behaviour& b) { e.AwakeAndEnable(b); }
    static void MarkStructureChanged(Engine& e) { e.MarkStructureChanged(); }
    // An active or enabled flag changed: nothing that decides the UI's canvases.
    static void MarkFlagChanged(Engine& e) { ++e.structureVersion_; }
    // `tree` moved (a new parent, or another place among its siblings).
    static void MarkMoved(Engine& e, const GameObject& tree) {
        ++e.structureVersion_;
        if (HoldsCanvas(tree)) ++e.canvasVersion_;
    }
    static bool HoldsCanvas(const GameObject& tree);
};

}  // namespace engine
