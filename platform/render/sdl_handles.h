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

// A texture of a surface's pixels (null and SDL's error when it cannot be made). A software
// renderer gets them in the layout it blends fastest (that of its target), and a picture with no
// transparent pixel as an opaque texture, copied without blending; that may rewrite the
// surface's pixels in place.
TexturePtr MakeTexture(SDL_Renderer* sdl, SDL_Surface* surface);

// A cached texture and its size in pixels.
struct Texture {
    TexturePtr texture;
    int w = 0, h = 0;
};

}  // namespace sw::render
