/*
 * Turns SDL mouse, touch and key events, and calls made from code, into one queue of pointer
 * events plus a back-key flag. Input changes the owner and the queue as it arrives, while
 * position, held state and press count change only when NextPointerEvent hands an event out. A
 * reader therefore sees a quick press and release as two steps, even if both were queued before it
 * looked. BeginFrame has to run once per frame for the back key to appear and then clear.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <cstdint>
#include <deque>

namespace sw::input {

namespace {

// Who holds the pointer down at the end of the queue.
enum class Source { None, Mouse, Finger, Injected };

struct State {
    std::deque<PointerEvent> queue;
    Source owner = Source::None;
    // Meaningful only while owner is Finger; it keeps its old value after the release.
    SDL_FingerID finger = 0;
    Vec2 queuedPos;  // where the last queued event happened
    Vec2 position;   // as of the events handed out
    bool held = false;
    std::uint32_t presses = 0;  // handed out so far
    int backPending = 0;
    bool backDown = false;
};

State& S() {
    static State s;
    return s;
}

void Push(PointerEventKind kind, Vec2 p) {
    S().queuedPos = p;
    S().queue.push_back({kind, p});
}

// The return value tells the caller whether the press was taken: a second finger, or a click
// during a touch, queues nothing.
bool Down(Source src, Vec2 p) {
    if (S().owner != Source::None) return false;  // a press owns the pointer while held
    S().owner = src;
    Push(PointerEventKind::Down, p);
    return true;
}

bool Move(Source src, Vec2 p) {
    // Hover moves only come from the mouse; a held pointer moves only for its owner.
    if (S().owner == Source::None ? src != Source::Mouse && src != Source::Injected
                                  : S().owner != src)
        return false;
    Push(PointerEventKind::Move, p);
    return true;
}

bool Up(Source src, Vec2 p) {
    if (S().owner != src) return false;
    // Freed when the release is queued, not when it is read, so a new press can queue behind it in
    // the same frame.
    S().owner = Source::None;
    Push(PointerEventKind::Up, p);
    return true;
}

}  // namespace

void PointerDown(Vec2 p) {
    Down(Source::Injected, p);
}
void PointerMove(Vec2 p) {
    Move(Source::Injected, p);
}
void PointerUp() {
    // A release made from code carries no position, so it reuses the last queued one, which may
    // not have been handed out yet.
    Up(Source::Injected, S().queuedPos);
}
void KeyBack() {
    ++S().backPending;
}

bool HandleSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        // SDL gives finger positions as fractions of the window: x 0.5 in a window 800 wide
        // becomes 400.
        return Vec2{f.x * static_cast<float>(windowWidth), f.y * static_cast<float>(windowHeight)};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse event; taking both would count one tap twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            return e.type == SDL_MOUSEBUTTONDOWN ? Down(Source::Mouse, p) : Up(Source::Mouse, p);
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            return Move(Source::Mouse,
                        {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            if (!Down(Source::Finger, finger(e.tfinger))) return false;
            // Stored only after Down accepts the press, so a refused second finger can't replace
            // the one being followed.
            S().finger = e.tfinger.fingerId;
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || S().owner != Source::Finger ||
                e.tfinger.fingerId != S().finger)
                return false;
            return e.type == SDL_FINGERUP ? Up(Source::Finger, finger(e.tfinger))
                                          : Move(Source::Finger, finger(e.tfinger));
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            if (e.key.keysym.scancode != SDL_SCANCODE_ESCAPE &&
                e.key.keysym.scancode != SDL_SCANCODE_AC_BACK)
                return false;
            KeyBack();
            return true;
        default:
            return false;
    }
}

void BeginFrame() {
    // Several presses since the last call merge into one: a backPending of 2 gives a single frame
    // with backDown true.
    S().backDown = S().backPending > 0;
    S().backPending = 0;
}

std::optional<PointerEvent> NextPointerEvent() {
    auto& s = S();
    if (s.queue.empty()) return std::nullopt;
    PointerEvent ev = s.queue.front();
    s.queue.pop_front();
    s.position = ev.position;
    if (ev.kind == PointerEventKind::Down) {
        s.held = true;
        ++s.presses;
    }
    if (ev.kind == PointerEventKind::Up) s.held = false;
    return ev;
}

Vec2 PointerPosition() {
    return S().position;
}
bool PointerHeld() {
    return S().held;
}
std::uint32_t PressCount() {
    return S().presses;
}
bool BackKeyDown() {
    return S().backDown;
}
void TakeBackKey() {
    S().backDown = false;
}

void Reset() {
    // Also drops the owner, so the release of a button still held is then refused.
    S() = State{};
}

}  // namespace sw::input
