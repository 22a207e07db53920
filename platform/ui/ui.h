// The UI layer's entry points: type registration, the event system and its systems.
//
// Event system (one per world). Pointer input queued by platform/input is dispatched in the
// input phase, one event at a time:
//   down   hit test; the press goes to the nearest object (the hit one or an ancestor) with
//          a press binding; the objects that will take the click and the drag are chosen now,
//          the same way (a button's child image presses the button).
//   move   while held: the first move begins the drag (no distance threshold, so a scripted
//          drag of any length works), and every move, the first included, is one drag event.
//   up     click when the click taker under the pointer is the one pressed, then end drag.
// Drags go to the pressed object even when the pointer has left it. The hit test takes the
// topmost object in draw order that is active, has an enabled image that takes the pointer or a
// control (button, toggle, scroll bar, pointer bindings) with a rectangle, and whose groups all
// take the pointer. Buttons, toggles and scroll bars under a non-interactable group still take
// the event (nothing below gets it) but do not react. Hit tests use the scene, not the last
// drawing, so headless runs need not draw.
#pragma once
#include <limits>

#include "platform/core/math.h"

namespace sw {
class Node;
namespace render {
class Renderer;
}
}  // namespace sw

namespace sw::ui {

// Registers every UI type and sw::Camera with their scene-file fields.
void RegisterUiTypes();
// Registers the types and sets up the event system of the current world: its input and
// immediate-mode GUI systems. Call again after World::Reset.
void InstallUi();
// The renderer whose window the pointer refers to (its viewport is read every frame); null for
// the 1280 x 720 reference screen.
void AttachRenderer(render::Renderer* r);

// The input phase: back key latch, then every queued pointer event.
void DispatchInput();
// The topmost object under a window point that takes the pointer, or nullptr; with aboveLayer,
// only one drawn above that draw layer (draw.h) counts.
Node* HitTest(Vec2 window, int aboveLayer = std::numeric_limits<int>::min());
// Whether the object itself can be hit: an enabled image that takes the pointer, or an enabled
// control.
bool TakesPointer(const Node& go);
// Window pixel of an object's middle (its rectangle's centre, else its position).
Vec2 ScreenPointOf(const Node& go);

}  // namespace sw::ui
