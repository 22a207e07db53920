// Picture files read into surfaces and frames written as PNG. On the desktop PNGs go through
// libpng alone: SDL_image's loader for any format would bring every image library it knows (and
// theirs) into the program for the one format the game reads. SVGs are rasterised by SDL_image.
#pragma once
#include <string>

#include "platform/render/sdl_handles.h"

namespace sw::render {

// The picture at `path`: an SVG rasterised at w x h pixels (0 x 0: its own size), a PNG at its
// own size (any layout, read as SDL_PIXELFORMAT_RGBA32), 32 bits a pixel with alpha. Null, with
// SDL's error set, when the file cannot be read or is not a picture.
SurfacePtr ReadPicture(const std::string& path, int w = 0, int h = 0);

// Writes the surface as a PNG without transparency; false, with SDL's error set, when it cannot.
bool WritePng(SDL_Surface* surface, const std::string& path);
// The same with its transparency kept (icons).
bool WritePngWithAlpha(SDL_Surface* surface, const std::string& path);

}  // namespace sw::render
