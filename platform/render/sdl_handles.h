// Owning handles for SDL objects used inside the renderer.
#pragma once
#include <memory>

#include <SDL.h>

namespace sw::render {

struct SdlDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;

// A cached texture and its size in pixels.
struct Texture {
    TexturePtr texture;
    int w = 0, h = 0;
};

}  // namespace sw::render
