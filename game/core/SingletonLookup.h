#pragma once
// The class-wide lookup that MonoSingleton and DontMonoSingleton share: the registered
// instance; when none is registered (or its object has been destroyed) the first active T in
// the scene; when there is none, a new T on a hidden object, whose creation step runs at once.
// Never null while an engine is current.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

template <class T>
T* LookUpSingleton(engine::Ref<T>& instance) {
    if (!instance) {
        instance = engine::FindObjectOfType<T>();
        if (!instance) {
            engine::GameObject* go = engine::GameObject::Create("");
            go->hideFlags = engine::HideFlags_HideAndDontSave;
            T* made = go->AddComponent<T>();
            // The creation step normally registers it; a derived step that skips the base
            // registration still gets the object it asked for.
            if (!instance) instance = made;
        }
    }
    return instance.Get();
}
