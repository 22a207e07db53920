// One 1280 x 720 frame of 500 pictures and 50 text labels on the software renderer: through
// our renderer, and as the same draws issued straight to SDL from pre-rasterised textures.
// The goal is a ratio of at most 1.15 between the two.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/core/assets.h"
#include "platform/render/renderer.h"

namespace {

using namespace sw;
using namespace sw::render;
namespace fs = std::filesystem;

constexpr int kPictures = 500, kLabels = 50, kKinds = 10;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The frame's draws, the same for both runs: made once, deterministically.
struct Scene {
    fs::path root;
    std::vector<DrawItem> items;

    Scene() {
        root = fs::temp_directory_path() / fmt::format("sw-bench-render-{}", ::getpid());
        fs::create_directories(root / "art");
        for (int k = 0; k < kKinds; ++k)
            std::ofstream(root / "art" / fmt::format("pic{}.svg", k)) << fmt::format(
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                R"(<circle cx="50" cy="50" r="45" fill="#{:06x}" stroke="#333" )"
                R"(stroke-width="4"/><rect x="30" y="30" width="{}" height="20" )"
                R"(fill="#fff"/></svg>)",
                0x204080 + k * 0x151515, 20 + 4 * k);
        assets::SetRoot(root.string());
        unsigned seed = 12345;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
        };
        for (int i = 0; i < kPictures; ++i) {
            DrawItem d;
            d.picture = LoadSprite(fmt::format("pic{}", i % kKinds));
            float side = static_cast<float>(40 + 10 * next(8));
            d.size = {side, side};
            d.pivot = {0, 0};
            d.position = {static_cast<float>(next(1280 - 120)),
                          static_cast<float>(next(720 - 120))};
            d.color = {1, 0.5f + 0.1f * static_cast<float>(next(5)), 1, 1};
            d.opacity = i % 4 == 0 ? 0.6f : 1;
            items.push_back(d);
        }
        for (int i = 0; i < kLabels; ++i) {
            DrawItem d;
            d.kind = DrawKind::Text;
            d.text = fmt::format("Label {} of the ward", i);
            d.fontSize = static_cast<float>(18 + 2 * (i % 4));
            d.pivot = {0, 0};
            d.position = {static_cast<float>(next(1280 - 300)), static_cast<float>(next(720 - 40))};
            d.size = {300, 40};
            items.push_back(d);
        }
    }
    ~Scene() { fs::remove_all(root); }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void BM_RendererFrame(benchmark::State& state) {
    auto& scene = TheScene();
    auto r = Renderer::Create({.offscreen = true});
    if (!r) return state.SkipWithError("no renderer");
    auto frame = [&] {
        r->BeginFrame();
        for (const auto& d : scene.items) r->Submit(d);
        r->EndFrame();
    };
    frame();  // fills the caches
    int rasters = r->Stats().pictureRasters + r->Stats().textRenders;
    for (auto _ : state) frame();
    if (r->Stats().pictureRasters + r->Stats().textRenders != rasters)
        state.SkipWithError("a steady frame rasterised again");
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);

// The same copies with textures made beforehand at their drawn size.
void BM_StraightSdlFrame(benchmark::State& state) {
    auto& scene = TheScene();
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    TTF_Init();
    std::map<int, TTF_Font*> fonts;
    std::map<std::string, SDL_Texture*> textures;
    struct Draw {
        SDL_Texture* tex;
        SDL_Rect dst;
        Uint8 r, g, b, a;
    };
    std::vector<Draw> draws;
    for (const auto& d : scene.items) {
        int w = static_cast<int>(d.size.x), h = static_cast<int>(d.size.y);
        std::string key;
        SDL_Surface* s = nullptr;
        if (d.kind == DrawKind::Picture) {
            key = fmt::format("{}|{}x{}", d.picture->path, w, h);
            if (!textures.count(key)) {
                SDL_RWops* f = SDL_RWFromFile(d.picture->path.c_str(), "rb");
                s = IMG_LoadSizedSVG_RW(f, w, h);
                SDL_RWclose(f);
            }
        } else {
            int px = static_cast<int>(d.fontSize);
            key = fmt::format("{}|{}", d.text, px);
            if (!fonts.count(px)) fonts[px] = TTF_OpenFont(kFont, px);
            if (!textures.count(key))
                s = TTF_RenderUTF8_Blended_Wrapped(fonts[px], d.text.c_str(), {255, 255, 255, 255},
                                                   static_cast<Uint32>(w));
        }
        if (s) {
            textures[key] = SDL_CreateTextureFromSurface(sdl, s);
            SDL_SetTextureBlendMode(textures[key], SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
        SDL_Texture* tex = textures[key];
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        auto byte = [](float v) { return static_cast<Uint8>(v * 255 + 0.5f); };
        draws.push_back({tex,
                         {static_cast<int>(d.position.x), static_cast<int>(d.position.y), tw, th},
                         byte(d.color.r),
                         byte(d.color.g),
                         byte(d.color.b),
                         byte(d.color.a * d.opacity)});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const auto& d : draws) {
            SDL_SetTextureColorMod(d.tex, d.r, d.g, d.b);
            SDL_SetTextureAlphaMod(d.tex, d.a);
            SDL_RenderCopy(sdl, d.tex, nullptr, &d.dst);
        }
        SDL_RenderPresent(sdl);
    }
    for (auto& [key, tex] : textures) SDL_DestroyTexture(tex);
    for (auto& [px, font] : fonts) TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_StraightSdlFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
