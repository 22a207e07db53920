#include "platform/app/modules.h"

#include <SDL.h>

#include "platform/render/renderer.h"

namespace sw::app::modules {

void RegisterTypes() {}

void Install(const Setup&) {}

void CollectDraws(render::Renderer&) {}

void HandleEvent(const SDL_Event&) {}

void Shutdown() {}

}  // namespace sw::app::modules
