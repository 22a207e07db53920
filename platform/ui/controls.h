// Controls that react to the pointer: button, toggle, scroll bar, and pointer bindings that
// call operations by name. Bindings come from scene files; C++ listeners (with an id, so a
// framework class can remove exactly its own) are called after them.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

namespace sw::ui {

template <typename... A>
class Listeners {
  public:
    int Add(std::function<void(A...)> f) {
        list_.emplace_back(next_, std::move(f));
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(list_, [id](const auto& e) { return e.first == id; });
    }
    std::size_t size() const { return list_.size(); }
    // A listener removed by an earlier one in the same pass is not called.
    void Notify(const char* owner, A... a) {
        auto copy = list_;
        for (auto& entry : copy) {
            int want = entry.first;
            auto& f = entry.second;
            if (std::none_of(list_.begin(), list_.end(),
                             [want](const auto& e) { return e.first == want; }))
                continue;
            Guarded(owner, "listener", [&] { f(a...); });
        }
    }

  private:
    std::vector<std::pair<int, std::function<void(A...)>>> list_;
    int next_ = 1;
};

// Reacts to clicks while it, and every group above it, is interactable.
class Button : public Behaviour {
  public:
    bool interactable = true;
    std::vector<Binding> onClick;

    int AddListener(std::function<void()> f) { return listeners_.Add(std::move(f)); }
    void RemoveListener(int id) { listeners_.Remove(id); }
    bool IsInteractable() const;
    // What a click does: the bindings, then the listeners.
    void Press();

  private:
    Listeners<> listeners_;
};

class Toggle : public Behaviour {
  public:
    bool isOn = false;
    bool interactable = true;
    // Called with the new value as the argument when a binding has none of its own.
    std::vector<Binding> onValueChanged;

    int AddListener(std::function<void(bool)> f) { return listeners_.Add(std::move(f)); }
    void RemoveListener(int id) { listeners_.Remove(id); }
    bool IsInteractable() const;
    // Sets the value; a change notifies the bindings and listeners.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn = on; }

  private:
    Listeners<bool> listeners_;
};

// A horizontal bar; dragging across it sets the value from the pointer's place on it.
class Scrollbar : public Behaviour {
  public:
    float value = 0;  // 0..1
    bool interactable = true;
    std::vector<Binding> onValueChanged;  // new value as the argument when a binding has none

    int AddListener(std::function<void(float)> f) { return listeners_.Add(std::move(f)); }
    void RemoveListener(int id) { listeners_.Remove(id); }
    bool IsInteractable() const;
    void SetValue(float v);  // clamped; a change notifies

  private:
    Listeners<float> listeners_;
};

// Pointer events bound to operations by name. A binding without an argument of its own is
// given the object these bindings sit on (operations without an argument ignore it).
class PointerBindings : public Behaviour {
  public:
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerClick;
    std::vector<Binding> onBeginDrag;
    std::vector<Binding> onDrag;
    std::vector<Binding> onEndDrag;
};

}  // namespace sw::ui
