// Text as textures through SDL_ttf with the DejaVu fonts, one texture per (text, pixel size,
// colour, font, wrap width, line alignment). Each face is opened once and resized. Without SDL_ttf
// or a font file, text is skipped after one error line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL_ttf.h>

#include "platform/render/lru_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_handles.h"

namespace sw::render {

struct TextKey {
    std::string text;
    int pixelSize = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB; opacity is applied when drawing
    bool bold = false;
    int wrapWidth = 0;  // window pixels
    HAlign align = HAlign::Left;
    bool operator==(const TextKey&) const = default;
};

class TextCache {
  public:
    TextCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of that text; null when it is empty or cannot be rendered.
    const Texture* Get(const TextKey& key);
    // Starts a new frame for the "drawn since" bookkeeping.
    void Mark() { ++frame_; }
    // A new scene starts: lets go of the texts not drawn in the last frame.
    void Enter();

  private:
    struct KeyHash {
        std::size_t operator()(const TextKey& k) const;
    };
    TTF_Font* Font(bool bold, int pixelSize);
    void Count();  // the bytes held, into the stats
    struct Entry {
        Texture tex;
        long lastFrame = 0;
    };

    SDL_Renderer* sdl_;
    RenderStats& stats_;
    bool ttf_ = false;
    long frame_ = 0;
    LruCache<TextKey, Entry, KeyHash> cache_;
    TTF_Font* fonts_[2] = {nullptr, nullptr};  // regular and bold, opened when first needed
    int sizes_[2] = {0, 0};                    // their current pixel size
    bool fontFailed_[2] = {false, false};      // logged once per font file
};

}  // namespace sw::render
