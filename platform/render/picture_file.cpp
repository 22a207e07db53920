#include "platform/render/picture_file.h"

#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

namespace sw::render {

namespace {
bool IsSvg(const std::string& path) {
    return path.ends_with(".svg");
}

#ifndef __EMSCRIPTEN__
SurfacePtr ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        SDL_SetError("%s", image.message);
        return nullptr;
    }
    // Any bit depth, palette or grey reads as 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                static_cast<int>(image.height), 32,
                                                SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_SetError("%s", image.message);
        return nullptr;
    }
    return s;
}
#endif
}  // namespace

SurfacePtr ReadPicture(const std::string& path, int w, int h) {
    if (IsSvg(path)) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return nullptr;
        SurfacePtr s(IMG_LoadSizedSVG_RW(file, w, h));
        SDL_RWclose(file);
        return s;
    }
#ifdef __EMSCRIPTEN__
    return SurfacePtr(IMG_Load(path.c_str()));
#else
    return ReadPng(path);
#endif
}

namespace {
bool Write(SDL_Surface* surface, const std::string& path, bool alpha) {
#ifdef __EMSCRIPTEN__
    if (!alpha) return IMG_SavePNG(surface, path.c_str()) == 0;
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    return pixels && IMG_SavePNG(pixels.get(), path.c_str()) == 0;
#else
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(
        surface, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
    if (!pixels) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels->w);
    image.height = static_cast<png_uint_32>(pixels->h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels->pixels, pixels->pitch,
                                 nullptr)) {
        SDL_SetError("%s", image.message);
        return false;
    }
    return true;
#endif
}
}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path) {
    return Write(surface, path, false);
}
bool WritePngWithAlpha(SDL_Surface* surface, const std::string& path) {
    return Write(surface, path, true);
}

}  // namespace sw::render
