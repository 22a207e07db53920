// Pictures as textures. SVGs are rasterised at the size they are drawn, one texture per size, so
// a steady frame only issues unscaled copies; PNGs are decoded once and copied scaled.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/core/assets.h"
#include "platform/render/lru_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_handles.h"

namespace sw::render {

class PictureCache {
  public:
    PictureCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats);

    // The texture to draw the picture at w x h window pixels; null (after one error line per
    // picture) when it cannot be loaded.
    const Texture* Get(const SpriteAsset& picture, int w, int h);

  private:
    struct Key {
        std::string path;
        int w, h;  // 0 x 0 for pictures kept at their own size
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    SDL_Renderer* sdl_;
    RenderStats& stats_;
    LruCache<Key, Texture, KeyHash> cache_;
    std::unordered_set<std::string> failed_;
};

}  // namespace sw::render
