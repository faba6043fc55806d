#pragma once
// Base of the persistent singletons, meant to outlive a change of scene. A second instance
// destroys its own object at once; the registered one, when its object is a scene root, is
// moved to the objects that survive a scene change.
#include "core/SingletonLookup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

template <class T>
class DontMonoSingleton : public engine::Behaviour {
public:
    // The same lookup as MonoSingleton<T>::Instance() (LookUpSingleton): registered, else
    // found, else made hidden.
    static T* Instance();

    // The creation step, with the persistent rule. Derived classes may replace it.
    void Awake() override;

protected:
    static inline engine::Ref<T> _instance;
};

template <class T>
T* DontMonoSingleton<T>::Instance() {
    return LookUpSingleton(_instance);
}

template <class T>
void DontMonoSingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
        engine::DestroyImmediate(gameObject());
        return;
    }
    if (!_instance) {
        if (!gameObject()->parentObject()) engine::DontDestroyOnLoad(gameObject());
        _instance = self;
    }
}
