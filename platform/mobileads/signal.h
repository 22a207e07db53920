// A small thread-safe event of the ads SDK stand-in. Connect returns a token; Disconnect(token)
// removes exactly that subscription, so a subscriber that connected the same function several
// times removes "the most recent one" by keeping its tokens on a stack and disconnecting the top.
// Raise calls a snapshot of the subscribers taken when it starts: handlers may connect or
// disconnect during a raise (it changes the next raise, not this one). Each handler runs through
// the guard, so one that throws does not stop the others.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/guard.h"

namespace sw::mobileads {

// 0 is never handed out, so a default token means "not connected".
using Token = std::uint64_t;

template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    // owner and event name the guard's error line if a handler throws.
    explicit Signal(const char* owner = "Signal", const char* name = "Raise")
        : owner_(owner), name_(name) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Token Connect(Handler fn) {
        std::lock_guard lock(mu_);
        handlers_.emplace_back(++lastToken_, std::make_shared<Handler>(std::move(fn)));
        return lastToken_;
    }

    // False when the token is not (or no longer) connected.
    bool Disconnect(Token token) {
        std::lock_guard lock(mu_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == token) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    std::size_t Count() const {
        std::lock_guard lock(mu_);
        return handlers_.size();
    }

    void Raise(const Args&... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(mu_);
            snapshot.reserve(handlers_.size());
            for (const auto& h : handlers_) snapshot.push_back(h.second);
        }
        for (const auto& h : snapshot) Guarded(owner_, name_, [&] { (*h)(args...); });
    }

  private:
    const char* owner_;
    const char* name_;
    mutable std::mutex mu_;
    Token lastToken_ = 0;
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> handlers_;
};

}  // namespace sw::mobileads
