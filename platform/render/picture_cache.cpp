#include "platform/render/picture_cache.h"

#include <algorithm>
#include <functional>

#include <SDL_image.h>

#include "platform/core/log.h"

namespace sw::render {

namespace {
// Beyond this a picture is rasterised at this size and stretched: a huge drawn size must not
// turn into a huge allocation.
constexpr int kMaxRaster = 4096;

SurfacePtr RasteriseSvg(const std::string& path, int w, int h) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    SurfacePtr raw(IMG_LoadSizedSVG_RW(file, w, h));
    SDL_RWclose(file);
    if (!raw || (raw->w == w && raw->h == h)) return raw;
    // The rasteriser keeps the picture's aspect ratio; stretch once here so that every frame
    // still copies the texture unscaled.
    SurfacePtr exact(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!exact) return nullptr;
    SDL_SetSurfaceBlendMode(raw.get(), SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(raw.get(), nullptr, exact.get(), nullptr) != 0) return nullptr;
    return exact;
}
}  // namespace

std::size_t PictureCache::KeyHash::operator()(const Key& k) const {
    return std::hash<std::string>{}(k.path) ^ (static_cast<std::size_t>(k.w) << 32) ^
           (static_cast<std::size_t>(k.h) << 16);
}

PictureCache::PictureCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats)
    : sdl_(sdl), stats_(stats), cache_(budgetBytes) {}

const Texture* PictureCache::Get(const SpriteAsset& picture, int w, int h) {
    bool svg = picture.path.ends_with(".svg");
    Key key{picture.path, svg ? std::min(w, kMaxRaster) : 0, svg ? std::min(h, kMaxRaster) : 0};
    if (Texture* t = cache_.Find(key)) return t;
    if (failed_.contains(picture.path)) return nullptr;

    SurfacePtr surface =
        svg ? RasteriseSvg(picture.path, key.w, key.h) : SurfacePtr(IMG_Load(picture.path.c_str()));
    TexturePtr texture(surface ? SDL_CreateTextureFromSurface(sdl_, surface.get()) : nullptr);
    if (!texture) {
        LogError("Renderer", "LoadPicture",
                 fmt::format("cannot load picture \"{}\" from {}: {}", picture.name, picture.path,
                             SDL_GetError()));
        failed_.insert(picture.path);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    if (!svg) SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++stats_.pictureRasters;
    auto bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    Texture& entry = cache_.Insert(key, Texture{std::move(texture), surface->w, surface->h}, bytes);
    stats_.pictureCacheBytes = cache_.Bytes();
    return &entry;
}

}  // namespace sw::render
