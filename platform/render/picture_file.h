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

// An SVG rasterised at w x h a band of rows at a time, so that a large picture can be made over
// several frames where nothing else can make it (a page has no worker threads). Each band is
// the picture's own rows: the file's root element is given a view of those rows alone. Only the
// plain root element the game's pictures have (width, height and a viewBox from 0 0 of the same
// size) is read so; anything else is made whole by the first band.
class SvgBands {
  public:
    SvgBands(std::string path, int w, int h);
    // Makes the next band of at most `pixels` pixels (one row at least); false when it cannot
    // be made (SDL's error set).
    bool Next(long pixels);
    bool Done() const { return row_ >= h_ || failed_; }
    // The picture once done, or null (as ReadPicture) when it could not be made.
    SurfacePtr Take() { return failed_ ? nullptr : std::move(out_); }

  private:
    std::string path_, text_;
    int w_, h_, row_ = 0;
    bool failed_ = false, read_ = false;
    double width_ = 0, height_ = 0;          // of the root element, in its units
    float scale_ = 1;                        // pixels a unit
    bool across_ = true;                     // the scale is the one across
    std::size_t rootAt_ = 0, rootEnd_ = 0;   // the root element's start tag in text_
    SurfacePtr out_;
};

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
