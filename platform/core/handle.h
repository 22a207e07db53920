// Weak handles to engine objects: an index into one process-wide slot table plus a generation.
// Destroying an object bumps its slot's generation, so every handle to it reads as empty from
// then on. An empty handle is index 0.
#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/core/guard.h"

namespace sw {

class Object;

namespace handles {
struct Id {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    bool operator==(const Id&) const = default;
};
Id Register(Object* o);
void Unregister(Id id);
Object* Resolve(Id id);
}  // namespace handles

// Base of everything a Ref can point at (scene objects and components).
class Object {
public:
    Object() : id_(handles::Register(this)) {}
    virtual ~Object() { handles::Unregister(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    handles::Id handleId() const { return id_; }

private:
    handles::Id id_;
};

std::string DemangledName(const std::type_info& t);

// Ref<T>: a weak reference. Empty when never set and once its object is destroyed; using an
// empty one throws MissingReference, which the handler guard reports.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    void Reset(T* p = nullptr) {
        if (p) {
            id_ = static_cast<const Object*>(p)->handleId();
            ptr_ = p;
        } else {
            id_ = {};
            ptr_ = nullptr;
        }
    }
    // The object, or nullptr when empty or destroyed.
    T* get() const { return (id_.index && handles::Resolve(id_)) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    T& deref() const {
        T* p = get();
        if (!p)
            throw MissingReference(std::string("reference to a missing ") +
                                   DemangledName(typeid(T)));
        return *p;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    handles::Id id_;
    T* ptr_ = nullptr;
};

}  // namespace sw
