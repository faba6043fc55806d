#pragma once
// The root of everything the engine can destroy, and Ref<T>, the handle other objects hold.
//
// Every Object owns a small shared "life" record that points back at it. A Ref holds that
// record, not the object: the destructor clears the record, so every Ref to the object reads
// empty from then on. No raw pointer to an Object may be kept beyond the current call
// frame; keep a Ref.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
    std::uint64_t id_;
};

// A non-owning handle to an Object (or a class derived from it). Reads as empty once the object
// has been destroyed. Compares equal to another Ref of the same object, and to nullptr when empty.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : life_(object ? static_cast<const Object*>(object)->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (!life_ || !life_->object) return nullptr;
        return static_cast<T*>(life_->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { life_.reset(); }
    // Asks the memory for what Get() reads, for code that will look at many handles soon.
    void Prefetch() const { __builtin_prefetch(life_.get()); }

private:
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
