// Routines: C++20 coroutines that wait across frames. A behaviour starts one with
// StartRoutine(Member()); the body runs at once up to its first wait. Routines die with their
// behaviour's object and stop when that object is deactivated.
//
//   sw::Routine Blink() {
//       co_await sw::WaitSeconds(0.1f);   // game time
//       co_await sw::WaitRealSeconds(1);   // real time, ignores the time scale
//       co_await sw::NextFrame();
//       co_await StartRoutine(Other());    // waits until that routine has finished
//   }
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>

namespace sw {

enum class WaitKind { None, GameSeconds, RealSeconds, Frame, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;         // for the two time waits
    std::uint64_t other = 0;  // for Routine
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Identifies a started routine; 0 = none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
double NowGame();
double NowReal();
template <WaitKind K>
struct TimedWait {
    constexpr explicit TimedWait(double s) noexcept : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {K, (K == WaitKind::GameSeconds ? NowGame() : NowReal()) + seconds, 0};
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

using WaitSeconds = detail::TimedWait<WaitKind::GameSeconds>;
using WaitRealSeconds = detail::TimedWait<WaitKind::RealSeconds>;

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::Frame, 0, 0}; }
    void await_resume() const noexcept {}
};

// co_await on a RoutineId waits for that routine to finish (at once if it already has).
struct WaitRoutine {
    RoutineId id;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Routine, 0, id.value};
    }
    void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(RoutineId id) { return {id}; }

}  // namespace sw
