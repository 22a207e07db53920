// Picture files read into surfaces and frames written as PNG. On the desktop PNGs go through
// libpng alone: SDL_image's loader for any format would bring every image library it knows (and
// theirs) into the program for the one format the game reads. SVGs are rasterised by SDL_image.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/sdl_handles.h"

namespace sw::render {

// The most a PNG may take decoded at its own size (4 bytes a pixel): past it the picture is
// refused, with SDL's error naming the file and its size, rather than taking the memory of the
// whole game for one picture.
inline constexpr std::size_t kMaxDecodedBytes = 64u << 20;

// The picture at `path`, 32 bits a pixel with alpha (SDL_PIXELFORMAT_RGBA32): an SVG rasterised
// at w x h pixels (0 x 0: its own size); a PNG (any layout) at its own size, or shrunk to w x h
// as it is read where that is smaller, so that a large PNG drawn small is never held whole. Null,
// with SDL's error set, when the file cannot be read, is not a picture or passes the budget.
SurfacePtr ReadPicture(const std::string& path, int w = 0, int h = 0);

// Shrinks rows of RGBA pixels fed one by one (w x h) to out's size, each of its pixels the mean
// of the block of pixels it covers (weighted by their alpha, so that clear pixels lend no
// colour). Allocates only when made.
class Shrink {
  public:
    Shrink(int w, int h, SDL_Surface* out);
    void Row(const unsigned char* rgba);

  private:
    void Flush();
    int w_, h_, y_ = 0, outY_ = 0;
    SDL_Surface* out_;
    std::vector<int> column_;              // the output column of each input column
    std::vector<unsigned long long> sum_;  // r*a, g*a, b*a, a and count per output pixel
};

// Writes the surface as a PNG without transparency; false, with SDL's error set, when it cannot.
bool WritePng(SDL_Surface* surface, const std::string& path);
// The same with its transparency kept (icons).
bool WritePngWithAlpha(SDL_Surface* surface, const std::string& path);

}  // namespace sw::render
