#include "platform/render/text_cache.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <functional>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace sw::render {

namespace {
// The game's own copy of the faces where it ships one (the web page, phones), else the system's.
std::string FontFile(bool bold, bool& own) {
    static const char* const kFaces[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    std::string ours = assets::Root() + "/fonts/" + kFaces[bold];
    own = false;
    if (std::FILE* f = std::fopen(ours.c_str(), "rb")) {
        std::fclose(f);
        own = true;
        return ours;
    }
    return std::string("/usr/share/fonts/truetype/dejavu/") + kFaces[bold];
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
    return h;
}

TextCache::TextCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats)
    : sdl_(sdl), stats_(stats), cache_(budgetBytes) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) LogError("Renderer", "Text", fmt::format("SDL_ttf unavailable: {}", TTF_GetError()));
}

TextCache::~TextCache() {
    cache_.Clear();
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttf_) TTF_Quit();
}

TTF_Font* TextCache::Font(bool bold, int pixelSize) {
    TTF_Font*& font = fonts_[bold];
    if (!font) {
        if (fontFailed_[bold]) return nullptr;
        bool own = false;
        const std::string file = FontFile(bold, own);
        font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) {
            fontFailed_[bold] = true;
            LogError("Renderer", "Text",
                     fmt::format("cannot open font {}: {}", file, TTF_GetError()));
            return nullptr;
        }
        // The game's copy is cut without hinting instructions (it is drawn on high-density
        // screens): left to hint, FreeType would work out hints for every glyph itself.
        if (own) TTF_SetFontHinting(font, TTF_HINTING_NONE);
        ++stats_.fontOpens;
        sizes_[bold] = pixelSize;
    }
    // One face, resized: a change of size only happens on a cache miss.
    if (sizes_[bold] != pixelSize && TTF_SetFontSize(font, pixelSize) == 0)
        sizes_[bold] = pixelSize;
    return sizes_[bold] == pixelSize ? font : nullptr;
}

const Texture* TextCache::Get(const TextKey& key) {
    if (!ttf_ || key.text.empty()) return nullptr;
    if (Entry* e = cache_.Find(key)) {
        e->lastFrame = frame_;
        return &e->tex;
    }
    TTF_Font* font = Font(key.bold, key.pixelSize);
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
    ++stats_.textRenders;
    auto bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    Entry& entry = cache_.Insert(
        key, Entry{Texture{std::move(texture), surface->w, surface->h}, frame_}, bytes);
    Count();
    return &entry.tex;
}

void TextCache::Enter() {
    std::vector<TextKey> drop;
    cache_.ForEach([&](const TextKey& key, const Entry& e) {
        if (e.lastFrame < frame_) drop.push_back(key);
    });
    for (auto& k : drop) cache_.Erase(k);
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
