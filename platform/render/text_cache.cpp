#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <functional>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace sw::render {

namespace {
struct Face {
    const char* cut;     // the build's copy, cut to the letters of the text table
    const char* system;  // the Debian package's file, whole
    int index;           // of the face in the system's file
};
// Latin and Cyrillic, then the CJK face; regular and bold of each.
constexpr Face kFaces[2][2] = {
    {{"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
     {"DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0}},
    {{"NotoSansCJK-Regular.otf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
     {"NotoSansCJK-Bold.otf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0}},
};

bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The cut copy the game ships (the page packs it with the assets) or the build made, else the
// system's whole file.
std::string FontFile(const Face& face, bool& cut) {
    cut = true;
    for (std::string dir : {assets::Root() + "/fonts",
#ifdef SW_FONT_DIR
                            std::string(SW_FONT_DIR)
#else
                            std::string()
#endif
         }) {
        if (dir.empty()) continue;
        std::string path = dir + "/" + face.cut;
        if (Exists(path)) return path;
    }
    cut = false;
    return face.system;
}

int WrapAlign(HAlign a) {
    switch (a) {
        case HAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case HAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case HAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}
}  // namespace

std::size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    // Mixed in one field at a time, with no shift wider than a 32-bit size_t.
    std::size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.pixelSize));
    mix(static_cast<std::size_t>(k.rgb));
    mix(static_cast<std::size_t>(k.wrapWidth));
    mix(static_cast<std::size_t>(static_cast<int>(k.align) * 2 + (k.bold ? 1 : 0)));
    mix(static_cast<std::size_t>(k.boxHeight));
    return h;
}

TextCache::TextCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats)
    : sdl_(sdl), stats_(stats), cache_(budgetBytes) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) LogError("Renderer", "Text", fmt::format("SDL_ttf unavailable: {}", TTF_GetError()));
}

TextCache::~TextCache() {
    cache_.Clear();
    for (auto& pair : fonts_)
        for (TTF_Font* font : pair)
            if (font) TTF_CloseFont(font);
    if (ttf_) TTF_Quit();
}

bool UsesCjkFace(std::string_view text) {
    // Decoded just far enough to find a code point of the CJK blocks (kana, ideographs, their
    // punctuation and full-width forms); every such text is drawn with that face whole.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0xE0 || b >= 0xF0 || i + 2 >= text.size()) continue;
        const unsigned c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0xFF00 && c <= 0xFFEF))
            return true;
    }
    return false;
}

TTF_Font* TextCache::Font(bool cjk, bool bold, int pixelSize) {
    TTF_Font*& font = fonts_[cjk][bold];
    int& size = sizes_[cjk][bold];
    if (!font) {
        if (fontFailed_[cjk][bold]) return nullptr;
        bool cut = false;
        const Face& face = kFaces[cjk][bold];
        const std::string file = FontFile(face, cut);
        font = TTF_OpenFontIndex(file.c_str(), pixelSize, cut ? 0 : face.index);
        if (!font) {
            fontFailed_[cjk][bold] = true;
            LogError("Renderer", "Text",
                     fmt::format("cannot open font {}: {}", file, TTF_GetError()));
            return nullptr;
        }
        // The cut copies have no hinting instructions (they are drawn on high-density screens):
        // left to hint, FreeType would work out hints for every glyph itself.
        if (cut) TTF_SetFontHinting(font, TTF_HINTING_NONE);
        ++stats_.fontOpens;
        size = pixelSize;
    }
    // One face, resized: a change of size only happens on a cache miss.
    if (size != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) size = pixelSize;
    return size == pixelSize ? font : nullptr;
}

bool TextCache::Measure(const std::string& text, bool bold, int pixelSize, int boxWidth,
                        int boxHeight, TextFit& out) {
    const bool cjk = UsesCjkFace(text);
    TTF_Font* font = Font(cjk, bold, pixelSize);
    if (!font) return false;
    out = TextFit{pixelSize, 0, 0};
    if (!cjk) {
        std::size_t at = 0;
        std::string word;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
            word.assign(text, at, end - at);
            int w = 0, h = 0;
            if (!word.empty() && TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0)
                out.overWidth = std::max(out.overWidth, w - boxWidth);
            at = end + 1;
        }
    }
    SurfacePtr lines(TTF_RenderUTF8_Solid_Wrapped(font, text.c_str(), SDL_Color{0, 0, 0, 255},
                                                  static_cast<Uint32>(std::max(boxWidth, 1))));
    if (lines) out.overHeight = std::max(0, lines->h - boxHeight);
    return true;
}

TextFit TextCache::Fit(const std::string& text, bool bold, int pixelSize, int boxWidth,
                       int boxHeight) {
    TextFit fit{pixelSize, 0, 0};
    if (!ttf_ || text.empty() || pixelSize <= 0) return fit;
    const int smallest = std::max(1, static_cast<int>(std::ceil(pixelSize * kSmallestFit)));
    // 100 %, 95 %, ... down to the smallest: the first that fits.
    for (int step = 0;; ++step) {
        const int size =
            std::max(smallest, static_cast<int>(std::lround(pixelSize * (1.0 - 0.05 * step))));
        if (!Measure(text, bold, size, boxWidth, boxHeight, fit)) return TextFit{pixelSize, 0, 0};
        if (fit.fits() || size == smallest) return fit;
    }
}

const Texture* TextCache::Get(const TextKey& key) {
    if (!ttf_ || key.text.empty()) return nullptr;
    if (Entry* e = cache_.Find(key)) {
        e->lastFrame = frame_;
        return &e->tex;
    }
    const int pixelSize =
        key.boxHeight > 0
            ? Fit(key.text, key.bold, key.pixelSize, key.wrapWidth, key.boxHeight).pixelSize
            : key.pixelSize;
    TTF_Font* font = Font(UsesCjkFace(key.text), key.bold, pixelSize);
    if (!font) return nullptr;

    TTF_SetFontWrappedAlign(font, WrapAlign(key.align));
    // In the pictures' byte order (SVG rasters are RGBA): a GL renderer then draws text and
    // pictures with one shader program, and links no second one for the first frame. Blended
    // text comes as ARGB in one colour throughout (only its alpha varies), so it is rendered with
    // red and blue swapped and read as RGBA: the same text, with no pass over its pixels.
    SDL_Color colour{static_cast<Uint8>(key.rgb), static_cast<Uint8>(key.rgb >> 8),
                     static_cast<Uint8>(key.rgb >> 16), 255};
    SurfacePtr argb(TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), colour,
                                                   static_cast<Uint32>(key.wrapWidth)));
    if (argb && argb->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb.reset(SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SurfacePtr surface(argb ? SDL_CreateRGBSurfaceWithFormatFrom(argb->pixels, argb->w, argb->h, 32,
                                                                 argb->pitch, SDL_PIXELFORMAT_ABGR8888)
                            : nullptr);
    TexturePtr texture(surface ? MakeTexture(sdl_, surface.get()) : nullptr);
    if (!texture) return nullptr;  // text of nothing but line breaks, or out of memory
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);  // drawn smaller in motion
    ++stats_.textRenders;
    auto bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    // What the frame draws stays past the budget, as pictures do.
    Entry& entry = cache_.Insert(
        key, Entry{Texture{std::move(texture), surface->w, surface->h}, frame_}, bytes,
        [frame = frame_](const Entry& e) { return e.lastFrame >= frame - 1; });
    Count();
    return &entry.tex;
}

namespace {
// How much larger than drawn a text in motion is rendered, and after how many frames at one
// size it counts as still.
constexpr float kTextGrowth = 1.25f;
constexpr int kTextSettleFrames = 20;

// A box grown with the rendering, so a larger rendering fits as the text at its size does.
int ScaledBox(int boxHeight, float k) {
    return boxHeight > 0 ? static_cast<int>(std::lround(float(boxHeight) * k)) : 0;
}
}  // namespace

const Texture* TextCache::GetScaled(const TextKey& key, float& scale) {
    scale = 1;
    if (!ttf_ || key.text.empty()) return nullptr;
    std::string name = key.text;
    name += '\0';
    name += std::to_string(key.rgb) + (key.bold ? "b" : "r") + std::to_string(int(key.align));
    Look& look = looks_[name];
    if (look.frame == frame_) {
        if (look.size != key.pixelSize) look.held = 0;  // drawn at two sizes in one frame
    } else if (look.frame == frame_ - 1) {
        look.held = look.size == key.pixelSize ? look.held + 1 : 0;
    } else {
        look.held = kTextSettleFrames;  // new, or back after a while: drawn as it is
    }
    look.size = key.pixelSize;
    look.frame = frame_;
    if (look.held >= kTextSettleFrames || key.pixelSize <= 0) {
        if (look.scaled) ++changes_;
        look.scaled = false;
        return Get(key);
    }
    if (Entry* e = cache_.Find(key)) {
        e->lastFrame = frame_;
        return &e->tex;
    }
    look.scaled = true;
    // The smallest rendering made of it that is no smaller and not too much larger.
    TextKey made = key;
    const Look::Made* best = nullptr;
    for (const auto& m : look.made) {
        const float k = float(m.pixelSize) / float(key.pixelSize);
        if (k >= 1 && k <= kTextGrowth &&
            std::abs(float(m.wrapWidth) / k - float(key.wrapWidth)) <= 2 &&
            std::abs(float(m.boxHeight) / k - float(key.boxHeight)) <= 2 &&
            (!best || m.pixelSize < best->pixelSize))
            best = &m;
    }
    if (best) {
        made.pixelSize = best->pixelSize;
        made.wrapWidth = best->wrapWidth;
        made.boxHeight = best->boxHeight;
        if (Entry* e = cache_.Find(made)) {
            e->lastFrame = frame_;
            scale = float(key.pixelSize) / float(made.pixelSize);
            return &e->tex;
        }
        const Look::Made gone = *best;  // a copy: erasing reads it while it moves elements
        std::erase(look.made, gone);    // let go of meanwhile
    }
    made.pixelSize = static_cast<int>(std::ceil(key.pixelSize * kTextGrowth));
    const float k = float(made.pixelSize) / float(key.pixelSize);
    made.wrapWidth = static_cast<int>(std::lround(key.wrapWidth * k));
    made.boxHeight = ScaledBox(key.boxHeight, k);
    const Texture* tex = Get(made);
    if (!tex) return nullptr;
    look.made.push_back({made.pixelSize, made.wrapWidth, made.boxHeight});
    if (look.made.size() > 8) look.made.erase(look.made.begin());
    scale = 1 / k;
    return tex;
}

void TextCache::Enter() {
    std::vector<TextKey> drop;
    cache_.ForEach([&](const TextKey& key, const Entry& e) {
        if (e.lastFrame < frame_) drop.push_back(key);
    });
    for (auto& k : drop) cache_.Erase(k);
    // Looks not drawn in the last frame start afresh.
    std::erase_if(looks_, [&](const auto& l) { return l.second.frame < frame_ - 1; });
    Count();
}

void TextCache::Count() {
    stats_.textCacheBytes = cache_.Bytes();
    stats_.textureBytesPeak =
        std::max(stats_.textureBytesPeak, stats_.pictureCacheBytes + stats_.textCacheBytes);
    stats_.heldBytesPeak =
        std::max(stats_.heldBytesPeak, stats_.pictureHeldBytes + stats_.textCacheBytes);
}

}  // namespace sw::render
