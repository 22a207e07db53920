// The engine modules above the core, wired into a run: their component types, their systems,
// what they draw and which window events they take.
#pragma once
#include <string>

union SDL_Event;

namespace sw::render {
class Renderer;
}

namespace sw::app::modules {

// The box of the one line a grown-up is told when progress is not kept (DrawNotice), in
// reference pixels: the text check measures its texts in it.
inline constexpr int kNoticeWidth = 950;
inline constexpr int kNoticeHeight = 68;
inline constexpr int kNoticeFontSize = 24;

struct Setup {
    bool headless = false;
    std::string adsConfig;
    render::Renderer* renderer = nullptr;
};

void RegisterTypes();
void Install(const Setup& s);
// The renderer the game draws with (Install attaches Setup's): the pointer's window for the
// event system, and each next scene's pictures made ready ahead of its first frame.
void AttachRenderer(render::Renderer* r);
void CollectDraws(render::Renderer& r);
void HandleEvent(const SDL_Event& e);
void Shutdown();

}  // namespace sw::app::modules
