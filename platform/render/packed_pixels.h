// A picture's pixels packed into runs of equal pixels, the form a raster is held in between being
// made and becoming a software texture. The game's art is mostly flat colour: a full-screen
// picture of 7.9 MB packs to a small part of that, so making its texture (which SDL allocates and
// clears whole) no longer holds the picture twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/sdl_handles.h"

namespace sw::render {

struct PackedPixels {
    int w = 0, h = 0;
    bool opaque = false;  // no pixel lets the background through
    // Row by row, tokens that never cross a row's end: a header word, then its pixels as
    // 0xAARRGGBB words. A header with kRun set is a run of (header & ~kRun) copies of the one
    // word after it; otherwise it counts the different words after it.
    std::vector<std::uint32_t> words;
    static constexpr std::uint32_t kRun = 0x80000000u;
};

// Packs a 32-bit RGBA or ARGB surface (as SDL_image and libpng give them) into the target's
// layout. False, with nothing packed, for any other layout, or when the pixels vary so much that
// packing would save less than half of them: such a picture is made into a texture as it is.
bool Pack(const SDL_Surface& surface, PackedPixels& out);

// Writes the pixels into w x h words, rows `pitch` bytes apart.
void Unpack(const PackedPixels& packed, void* pixels, int pitch);

// A streaming software texture of the packed pixels (opaque ones without alpha), written straight
// into the texture's own pixels; null and SDL's error when it cannot be made.
TexturePtr MakeTexture(SDL_Renderer* sdl, const PackedPixels& packed);

}  // namespace sw::render
