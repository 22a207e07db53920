#include "platform/app/modules.h"

#include <SDL.h>

#include "platform/audio/audio_source.h"
#include "platform/render/renderer.h"

namespace sw::app::modules {

void RegisterTypes() { RegisterAudioTypes(); }

void Install(const Setup&) {}

void CollectDraws(render::Renderer&) {}

void HandleEvent(const SDL_Event&) {}

void Shutdown() {}

}  // namespace sw::app::modules
