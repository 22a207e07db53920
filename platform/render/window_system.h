// What the window system itself says about a window, where SDL's own figures are what it asked
// for rather than what it got.
#pragma once
#include <optional>
#include <utility>

struct SDL_Window;

namespace sw::render {

// The width and height the window has on the screen, in pixels; nothing where the window system
// cannot be asked (only X11 can, and there a screen without a window manager grants no request
// for the full screen, while SDL takes it as granted).
std::optional<std::pair<int, int>> GrantedWindowSize(SDL_Window* window);

}  // namespace sw::render
