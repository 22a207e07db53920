// A picture's pixels packed into runs of equal pixels, the form a software renderer holds its
// pictures in. The game's art is mostly flat colour: a full-screen picture of 7.9 MB packs to a
// small part of that. Drawn at its own size it is laid straight from the runs onto the target;
// only a picture drawn scaled or turned needs a texture (which SDL allocates and clears whole).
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
    std::vector<std::uint32_t> rows;  // where each row starts in words
    static constexpr std::uint32_t kRun = 0x80000000u;
    std::size_t Bytes() const { return (words.size() + rows.size()) * sizeof(std::uint32_t); }
};

// Packs a 32-bit RGBA or ARGB surface (as SDL_image and libpng give them) into the target's
// layout. False, with nothing packed, for any other layout, or when the pixels vary so much that
// packing would save less than half of them: such a picture is made into a texture as it is.
bool Pack(const SDL_Surface& surface, PackedPixels& out);

// Writes the pixels into w x h words, rows `pitch` bytes apart.
void Unpack(const PackedPixels& packed, void* pixels, int pitch);

// A part of a packed picture laid at its own size onto a target, tinted and faded.
struct PackedDraw {
    SDL_Rect src{};    // inside the picture
    int x = 0, y = 0;  // where src's top-left pixel lands
    std::uint8_t alpha = 255, r = 255, g = 255, b = 255;
};
// Lays the pixels onto a 32-bit 0x..RRGGBB target inside `clip`, with the sums SDL's software
// renderer uses for a texture of them (opaque pictures as opaque textures, covering what is
// under them unless faded), so that a picture looks the same whichever way it is drawn.
// Transparent runs cost nothing and opaque ones are plain fills. The target's alpha byte is
// left at 255.
void BlendPacked(const PackedPixels& packed, const PackedDraw& draw, SDL_Surface* target,
                 const SDL_Rect& clip);

// A streaming software texture of the packed pixels (opaque ones without alpha), written straight
// into the texture's own pixels; null and SDL's error when it cannot be made.
TexturePtr MakeTexture(SDL_Renderer* sdl, const PackedPixels& packed);

}  // namespace sw::render
