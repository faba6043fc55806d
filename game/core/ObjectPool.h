#pragma once
// A scene singleton that lends copies of object templates instead of making and destroying
// them. For each template of `_modelInfos` it keeps a first-in first-out queue of idle copies
// (inactive) and lists the copies on loan (active) in `_rentObjects`. A copy's object name is
// its key, which is how ReturnObject finds its queue. There is one pool per element class T;
// the scene holds the concrete subclass (IconPool, TextPool, ...), found as ObjectPool<T>.
//
//   ActorIcon* icon = IconPool::Instance()->RentalObject("Icon");
//   icon->transform()->SetParent(...);        // the borrower places the copy itself
//   IconPool::Instance()->ReturnObject(icon);
//
// The pool never destroys a copy except when a returned object is not one of its own.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/ObjectInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

template <class T>
class ObjectPool : public MonoSingleton<ObjectPool<T>> {
public:
    std::vector<ObjectInfo> _modelInfos;  // the templates, in scene order (set-up field)

    // Registers the pool, then makes `_poolCount` idle copies of every template.
    void Awake() override;
    // The copy the next RentalObject(name) hands out, without lending it (nullptr for an
    // unknown key). An empty queue gets one new idle copy.
    virtual T* Peek(const std::string& name);
    // One new active copy of template `name` at the top of the scene, named `name`; in neither
    // the queue nor the loan list. nullptr for an unknown key.
    virtual T* CreateElement(const std::string& name);
    // Lends an active copy: the oldest idle one, or a new one when none is idle.
    // nullptr for an unknown key.
    virtual T* RentalObject(const std::string& name);
    // Takes a copy back and switches it off. Returning an idle copy again changes nothing.
    virtual void ReturnObject(T* obj);
    // Takes every copy on loan back at once.
    void ForceReturnAllObjects();

protected:
    std::map<std::string, ObjectInfo> _originals;       // key = template object name
    std::map<std::string, std::deque<engine::Ref<T>>> _pool;  // idle copies per key
    // Copies on loan, in the order lent; a slot reads empty once its copy is back or destroyed,
    // until the list is compacted. `_rentSlots` finds a copy's slot without a search.
    std::vector<engine::Ref<T>> _rentObjects;
    std::unordered_map<const T*, size_t> _rentSlots;
    size_t _rentHoles = 0;
    size_t _rentCompactAt = 16;  // a compaction also drops copies destroyed behind the pool's back

private:
    // Front of the key's queue after dropping copies destroyed behind the pool's back.
    static T* LiveFront(std::deque<engine::Ref<T>>& queue);
    static bool Holds(const std::deque<engine::Ref<T>>& queue, const T* obj);
    void CompactRented();
};

template <class T>
void ObjectPool<T>::Awake() {
    MonoSingleton<ObjectPool<T>>::Awake();
    // A second pool of the same element class is on its way out; it makes no copies.
    if (MonoSingleton<ObjectPool<T>>::_instance.Get() != this) return;
    std::vector<std::string> keys;
    for (const ObjectInfo& info : _modelInfos) {
        if (!info._model) {
            engine::Debug::LogError(this->gameObject()->name + ": a pool entry without a model is skipped.");
            continue;
        }
        const std::string& key = info._model->name;
        if (_originals.count(key)) {
            engine::Debug::LogError(key + " is already in originals.");
            continue;
        }
        _originals.emplace(key, info);
        _pool.emplace(key, std::deque<engine::Ref<T>>{});
        keys.push_back(key);
    }
    for (const std::string& key : keys) {
        const int count = _originals[key]._poolCount;
        for (int i = 0; i < count; ++i) {
            T* copy = CreateElement(key);
            if (!copy) break;
            copy->gameObject()->SetActive(false);
            _pool[key].emplace_back(copy);
        }
    }
}

template <class T>
T* ObjectPool<T>::CreateElement(const std::string& name) {
    auto it = _originals.find(name);
    if (it == _originals.end() || !it->second._model) {
        engine::Debug::LogError(name + " is invalid model.");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*it->second._model);
    if (!go) return nullptr;
    T* element = go->GetComponent<T>();
    if (!element) {
        // A template without the element behaviour cannot be lent; drop the copy.
        const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(T));
        engine::Debug::LogError(name + " has no " + (type ? type->name : std::string("pool element")) +
                                " component.");
        engine::DestroyImmediate(go);
        return nullptr;
    }
    go->name = name;
    return element;
}

template <class T>
T* ObjectPool<T>::RentalObject(const std::string& name) {
    auto it = _pool.find(name);
    if (it == _pool.end()) {
        engine::Debug::LogError(name + " is not existing.");
        return nullptr;
    }
    T* copy = LiveFront(it->second);
    if (copy) it->second.pop_front();
    else copy = CreateElement(name);
    if (!copy) return nullptr;
    if (_rentHoles * 2 > _rentObjects.size() || _rentObjects.size() >= _rentCompactAt) CompactRented();
    _rentSlots[copy] = _rentObjects.size();
    _rentObjects.emplace_back(copy);
    copy->gameObject()->SetActive(true);
    return copy;
}

template <class T>
void ObjectPool<T>::ReturnObject(T* obj) {
    if (!obj) return;
    engine::GameObject* go = obj->gameObject();
    go->SetActive(false);
    const std::string name = go->name;
    auto it = _pool.find(name);
    if (it == _pool.end()) {
        engine::Debug::LogError(name + " is not existing.");
        engine::DestroyImmediate(go);
        return;
    }
    auto rented = _rentSlots.find(obj);
    if (rented != _rentSlots.end() && _rentObjects[rented->second] == obj) {
        it->second.emplace_back(obj);
        _rentObjects[rented->second].Reset();
        _rentSlots.erase(rented);
        ++_rentHoles;
    } else if (!Holds(it->second, obj)) {
        engine::Debug::Log("The game object is not managed by ObjectPool. name : " + name);
        engine::Destroy(go);
    }
}

template <class T>
T* ObjectPool<T>::Peek(const std::string& name) {
    auto it = _pool.find(name);
    if (it == _pool.end()) {
        engine::Debug::LogError(name + " is not existing.");
        return nullptr;
    }
    if (T* front = LiveFront(it->second)) return front;
    T* copy = CreateElement(name);
    if (!copy) return nullptr;
    // Idle copies are always off, so a peeked copy is neither drawn nor updated before it is lent.
    copy->gameObject()->SetActive(false);
    it->second.emplace_back(copy);
    return copy;
}

template <class T>
void ObjectPool<T>::ForceReturnAllObjects() {
    for (engine::Ref<T>& r : _rentObjects) {
        T* copy = r.Get();
        if (!copy) continue;
        copy->gameObject()->SetActive(false);
        auto it = _pool.find(copy->gameObject()->name);
        if (it != _pool.end()) it->second.push_back(r);
    }
    _rentObjects.clear();
    _rentSlots.clear();
    _rentHoles = 0;
}

template <class T>
void ObjectPool<T>::CompactRented() {
    std::erase_if(_rentObjects, [](const engine::Ref<T>& r) { return !r; });
    _rentSlots.clear();
    for (size_t i = 0; i < _rentObjects.size(); ++i) _rentSlots[_rentObjects[i].Get()] = i;
    _rentHoles = 0;
    _rentCompactAt = std::max<size_t>(16, _rentObjects.size() * 2);
}

template <class T>
T* ObjectPool<T>::LiveFront(std::deque<engine::Ref<T>>& queue) {
    while (!queue.empty() && !queue.front()) queue.pop_front();
    return queue.empty() ? nullptr : queue.front().Get();
}

template <class T>
bool ObjectPool<T>::Holds(const std::deque<engine::Ref<T>>& queue, const T* obj) {
    return std::any_of(queue.begin(), queue.end(), [obj](const engine::Ref<T>& r) { return r.Get() == obj; });
}
