// The pointer (mouse or one finger) and the back key, as queued input.
//
// Pointer events are queued as they arrive, from SDL or injected by the scenario runner, and
// handed out one by one during the frame's input phase, so a press and release that both land
// before a frame are still seen as a tap. A press owns the pointer until it is released: a
// second finger or the mouse is ignored meanwhile. Positions are window pixels.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/math.h"

union SDL_Event;

namespace sw::input {

enum class PointerEventKind { Down, Move, Up };

struct PointerEvent {
    PointerEventKind kind = PointerEventKind::Move;
    Vec2 position;  // window pixels
};

// Injection (scenario runner, tests). Up happens where the pointer last went.
void PointerDown(Vec2 windowPos);
void PointerMove(Vec2 windowPos);
void PointerUp();
void KeyBack();

// Turns an SDL event into queued input; true if it was pointer or back-key input. Touch
// positions are scaled by the window size given. The mouse events SDL makes up for touches
// (and the touches it makes up for the mouse) are dropped, so one tap is one press.
bool HandleSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight);

// Frame: latches the back key for this frame. Called once at the start of the input phase.
void BeginFrame();
// The next queued pointer event, which also becomes the current pointer position.
std::optional<PointerEvent> NextPointerEvent();

// Where the pointer is, as of the events handed out so far (window pixels).
Vec2 PointerPosition();
// Held down (as of the events handed out so far).
bool PointerHeld();
// Presses handed out so far: a change between two frames means the player touched the screen,
// even with a tap that went down and up within one frame. Wraps around.
std::uint32_t PressCount();
// The back key went down this frame.
bool BackKeyDown();
// What is above the game (a full-screen ad) has answered the back key: nothing else sees it
// this frame.
void TakeBackKey();

// Tests and world resets: empties the queue and forgets the pointer.
void Reset();

}  // namespace sw::input
