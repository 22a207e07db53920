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
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL_ttf.h>

#include "platform/render/lru_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_handles.h"

namespace sw::render {

// Whether a text has a letter of a CJK script, and so is drawn with the CJK face.
bool UsesCjkFace(std::string_view text);

// A text is never drawn below this share of its size to fit its box.
inline constexpr float kSmallestFit = 0.7f;

struct TextKey {
    std::string text;
    int pixelSize = 0;
    std::uint32_t rgb = 0;  // 0xRRGGBB; opacity is applied when drawing
    bool bold = false;
    int wrapWidth = 0;  // window pixels
    HAlign align = HAlign::Left;
    int boxHeight = 0;  // window pixels; a text taller than this (or with a word wider than its
                        // wrap width) is drawn smaller to fit; 0 does not fit
    bool operator==(const TextKey&) const = default;
};

// How a text fits a box: the pixel size it is drawn at, and by how many pixels it still
// overflows there (both 0 when it fits). A word wider than the box would be cut in two; a
// text in a CJK script may break between any two letters.
struct TextFit {
    int pixelSize = 0;
    int overWidth = 0;
    int overHeight = 0;
    bool fits() const { return overWidth == 0 && overHeight == 0; }
};

class TextCache {
  public:
    TextCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of that text; null when it is empty or cannot be rendered.
    const Texture* Get(const TextKey& key);
    // The size a text is drawn at in a box of boxWidth x boxHeight window pixels: its own
    // size, else the largest of a few steps down to kSmallestFit of it that fits, else that
    // smallest size and what still overflows.
    TextFit Fit(const std::string& text, bool bold, int pixelSize, int boxWidth, int boxHeight);
    // The texture to draw that text with, to be drawn `scale` times its size (1, or less). A
    // text whose size keeps changing (a tween, a pulse) is drawn from a rendering of it up to
    // kTextGrowth larger, scaled down, and rendered that much larger when none is held: a pop-in
    // renders a few sizes, not one a frame. A text first drawn, or whose size has held for
    // kTextSettleFrames frames, is rendered at its size.
    const Texture* GetScaled(const TextKey& key, float& scale);
    // Counts the texts drawn from a larger rendering until now that are now rendered at their
    // size (they settled): a frame of the same items then looks sharper.
    unsigned long Changes() const { return changes_; }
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
    // What overflows at one size.
    bool Measure(const std::string& text, bool bold, int pixelSize, int boxWidth, int boxHeight,
                 TextFit& out);
    struct Entry {
        Texture tex;
        long lastFrame = 0;
    };
    // One look of a text (all but its size and wrap width, which grow together): the size it was
    // last drawn at, when, for how many frames in a row, and the larger renderings made of it.
    struct Look {
        int size = 0;
        long frame = -10;
        int held = 0;
        struct Made {
            int pixelSize = 0, wrapWidth = 0, boxHeight = 0;
            bool operator==(const Made&) const = default;
        };
        std::vector<Made> made;  // the larger renderings made of it
        bool scaled = false;     // last drawn from a larger rendering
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
    unsigned long changes_ = 0;
    std::unordered_map<std::string, Look> looks_;  // by text, colour, weight and alignment
};

}  // namespace sw::render
