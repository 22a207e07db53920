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
// A copy of the prefab "Singleton/NAME" (assets/prefabs/Singleton/NAME.json), placed at a root
// of the active scene; nullptr when there is none or it cannot be built (an error line says
// why).
sw::Node* FromTemplate(const std::string& name);
// One error line: the template holds no behaviour of the singleton's type.
void TemplateLacks(const std::string& name);
}  // namespace detail

template <typename T>
class Singleton : public sw::Behaviour {
  public:
    static T* Instance() { return GetInstance(); }
    // The instance if there is one; creates nothing.
    static T* UnSafeInstance() { return instance.get(); }

    // The World is main-thread only; the lock keeps two callers of GetInstance from both
    // creating. A missing instance is a copy of the "Singleton/NAME" prefab when there is one,
    // else a new object named after the type.
    static T* GetInstance() {
        if (T* existing = instance.get()) return existing;
        std::lock_guard lock(instanceLock);
        if (!instance) {
            auto found = sw::World::Get().FindAll<T>();
            if (!found.empty()) {
                instance.Reset(found.front());
                for (std::size_t i = 1; i < found.size(); ++i) sw::Destroy(&found[i]->node());
            }
        }
        if (!instance) {
            std::string name = detail::PlainTypeName(typeid(T));
            if (sw::Node* copy = detail::FromTemplate(name)) {
                // Its creation hook has made it the instance unless it starts inactive.
                if (!instance)
                    if (T* t = copy->template FindInChildren<T>()) instance.Reset(t);
                if (!instance) {
                    detail::TemplateLacks(name);
                    sw::Destroy(copy);
                }
            }
            if (!instance) sw::CreateObject(name)->template Add<T>();
        }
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
