// Base of scene behaviours of which one instance lives at a time: later copies destroy
// themselves when created, and Instance finds or creates the one.
//
//   class Jukebox : public Tarnvale::Common::Singleton<Jukebox> {
//     protected:
//       void Ini() override { ... }   // runs once, for the instance only
//   };
#pragma once
#include <mutex>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"

namespace Tarnvale::Common {

namespace detail {
// The class name without its namespace: the name of an object made for a singleton.
std::string PlainTypeName(const std::type_info& t);
}  // namespace detail

template <typename T>
class Singleton : public sw::Behaviour {
  public:
    static T* Instance() { return GetInstance(); }
    // The instance if there is one; creates nothing.
    static T* UnSafeInstance() { return instance.get(); }

    // The World is main-thread only; the lock keeps two callers of GetInstance from both
    // creating. Templates ("Singleton/NAME" prefabs) cannot be built at run time by the engine
    // yet, so a missing instance is always a new object named after the type.
    static T* GetInstance() {
        if (T* existing = instance.get()) return existing;
        std::lock_guard lock(instanceLock);
        if (!instance) {
            auto found = sw::World::Get().FindObjectsOfType<T>();
            if (!found.empty()) {
                instance.Reset(found.front());
                for (std::size_t i = 1; i < found.size(); ++i) sw::Destroy(&found[i]->node());
            }
        }
        if (!instance)
            sw::CreateObject(detail::PlainTypeName(typeid(T)))->template AddComponent<T>();
        T* made = instance.get();
        Singleton* base = made;
        if (base && !base->_initialised) {
            base->_initialised = true;
            base->Ini();
        }
        return made;
    }

  protected:
    // The creation hook: a subclass that overrides it calls this first.
    void OnCreate() override {
        T* self = static_cast<T*>(this);
        T* current = instance.get();
        if (current && current != self) {
            _willDestroy = true;
            sw::Destroy(&node());
            return;
        }
        if (!current) {
            instance.Reset(self);
            if (!_initialised) {
                _initialised = true;
                Ini();
            }
        }
        if (surviveSceneLoads) sw::KeepAcrossScenes(instance->node().root());
    }

    virtual void Ini() {}
    bool WillBeDestroyed() const { return _willDestroy; }

    static inline bool surviveSceneLoads = true;

  private:
    static inline sw::Ref<T> instance;
    static inline std::mutex instanceLock;
    bool _initialised = false;
    bool _willDestroy = false;
};

}  // namespace Tarnvale::Common
