#pragma once
// Base of the scene singletons: a behaviour on a scene object, reached through the class-wide
// Instance(). The first instance whose creation step runs (or that Instance() finds first)
// stays registered; any later one destroys its own object at the end of the frame.
//
//   class ZuData : public MonoSingleton<ZuData> { void Awake() override { MonoSingleton::Awake(); ... } };
//   ZuData::Instance()->SaveGold(10);
#include "core/SingletonLookup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

template <class T>
class MonoSingleton : public engine::Behaviour {
public:
    // The registered instance, else the first active T in the scene, else a new T on a hidden
    // object (LookUpSingleton in SingletonLookup.h). Never null while an engine is current.
    static T* Instance();

    // The creation step. Derived classes that override it call this to register.
    void Awake() override;

protected:
    // Held as a handle: reads empty once the registered object is destroyed.
    static inline engine::Ref<T> _instance;
};

template <class T>
T* MonoSingleton<T>::Instance() {
    return LookUpSingleton(_instance);
}

template <class T>
void MonoSingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = self;
}
