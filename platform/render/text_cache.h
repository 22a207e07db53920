// Text as textures through SDL_ttf, one texture per (text, pixel size, colour, font, wrap width,
// line alignment). Latin and Cyrillic are drawn with DejaVu Sans; a text with a letter of a CJK
// script is drawn whole with Noto Sans CJK. The fonts are the build's copies cut to the letters
// of the text table (scripts/cut_fonts.py), else the system's files. Each face is opened once
// and resized. Without SDL_ttf or a font file, text is skipped after one error line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <SDL_ttf.h>

#include "platform/render/lru_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_handles.h"

namespace sw::render {

// Whether a text has a letter of a CJK script, and so is drawn with the CJK face.
bool UsesCjkFace(std::string_view text);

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
    TTF_Font* Font(bool cjk, bool bold, int pixelSize);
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
    // [Latin, CJK][regular, bold], opened when first needed.
    TTF_Font* fonts_[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    int sizes_[2][2] = {{0, 0}, {0, 0}};                     // their current pixel size
    bool fontFailed_[2][2] = {{false, false}, {false, false}};  // logged once per font file
};

}  // namespace sw::render
