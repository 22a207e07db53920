// The framework's one event type: an ordered list of subscribed callbacks.
// Callbacks are shared objects so that unsubscribing goes by identity, not by behaviour.
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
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

    void Clear() { _list.store(nullptr); }

    bool HasSubscribers() const {
        auto l = _list.load();
        return l && !l->empty();
    }

    // Calls exactly the callbacks present when the raise began, in order. Changes made by
    // the callbacks (or nested raises) see the list of their own moment.
    void Raise(Args... args) const {
        auto snapshot = _list.load();
        if (!snapshot) return;
        for (const auto& h : *snapshot) (*h)(args...);
    }

  private:
    using List = std::vector<Handler>;

    // Copy, change, swap in; retried until no one else changed the list in between.
    template <typename Change>
    void Modify(Change change) {
        auto current = _list.load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            if (!change(*next)) return;
            if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
                return;
        }
    }

    std::atomic<std::shared_ptr<const List>> _list;
};

// The ad events carry one text: the network's message or the tag concerned.
using TextCallback = Callback<const std::string&>;
using TextEvent = Event<const std::string&>;

}  // namespace Tarnvale
