// The framework's one event type: an ordered list of subscribed callbacks.
// Callbacks are shared objects so that unsubscribing goes by identity, not by behaviour.
// The list is copy-on-write under a small lock: a raise takes the current list and calls it
// without the lock, so callbacks may subscribe, unsubscribe or raise again from any thread.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tarnvale {

// A plain callback; an empty one is skipped by whoever would call it.
using Action = std::function<void()>;

template <typename... Args>
using Callback = std::shared_ptr<const std::function<void(Args...)>>;

// MakeCallback<const std::string&>([](const std::string& t) { ... })
template <typename... Args, typename F>
Callback<Args...> MakeCallback(F&& f) {
    return std::make_shared<const std::function<void(Args...)>>(std::forward<F>(f));
}

template <typename... Args>
class Event {
  public:
    using Handler = Callback<Args...>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends; the same callback may be subscribed more than once. A null handle is ignored.
    void Subscribe(Handler h) {
        if (!h) return;
        Modify([&](List& l) {
            l.push_back(h);
            return true;
        });
    }

    // Removes the most recent subscription of this very callback object, if any.
    void Unsubscribe(const Handler& h) {
        Modify([&](List& l) {
            auto it = std::find(l.rbegin(), l.rend(), h);
            if (it == l.rend()) return false;
            l.erase(std::next(it).base());
            return true;
        });
    }

    void Clear() {
        std::shared_ptr<const List> old;
        std::lock_guard lock(_mutex);
        old.swap(_list);
    }

    bool HasSubscribers() const {
        auto l = Snapshot();
        return l && !l->empty();
    }

    // Calls exactly the callbacks present when the raise began, in order. Changes made by
    // the callbacks (or nested raises) see the list of their own moment.
    void Raise(Args... args) const {
        auto snapshot = Snapshot();
        if (!snapshot) return;
        for (const auto& h : *snapshot) (*h)(args...);
    }

  private:
    using List = std::vector<Handler>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(_mutex);
        return _list;
    }

    // Copy, change, swap in. A list once published is never written again, so a raise in
    // progress keeps calling the list of its own moment. The old list is let go after the lock:
    // the last owner of a callback may run code that uses this event.
    template <typename Change>
    void Modify(Change change) {
        std::shared_ptr<const List> old;
        std::lock_guard lock(_mutex);
        auto next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
        if (!change(*next)) return;
        old = std::exchange(_list, std::move(next));
    }

    mutable std::mutex _mutex;
    std::shared_ptr<const List> _list;
};

// The ad events carry one text: the network's message or the tag concerned.
using TextCallback = Callback<const std::string&>;
using TextEvent = Event<const std::string&>;

}  // namespace Tarnvale
