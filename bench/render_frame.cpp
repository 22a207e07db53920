// One 1280 x 720 frame of a scene of 500 picture and 50 text nodes on the software renderer,
// drawn by the engine (the world's frame: the scene walk, draw collection, sorting, the caches)
// and, interleaved with it in the same loop, the same copies issued straight to SDL: the same
// textures (rasterised at the same sizes), rectangles, tints, blend and scale modes, on a
// renderer of the same kind and size. Every frame is drawn whole. Printed: like_for_like, the
// engine with every picture sent through those same SDL copies against SDL (its own overhead;
// the goal is at most 1.10); draw_ratio, the engine as it draws (pictures laid from their runs)
// against SDL; and blitter_gain, how much quicker the runs make the engine's frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_handles.h"
#include "platform/ui/camera.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

namespace {

using namespace sw;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPictures = 500, kLabels = 50, kKinds = 10;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Kind k is a picture of its own size 40 + 10 k pixels, drawn at that size as the game draws
// its pictures at rest.
int Side(int kind) {
    return 40 + 10 * kind;
}

struct Item {
    int kind;      // picture kind, or -1 for a label
    SDL_Rect dst;  // window pixels
    Uint8 r, g, b, a;
    std::string text;
    int px = 0;  // label pixel size
};

struct Fixture {
    fs::path root;
    std::vector<Item> items;

    Fixture() {
        root = fs::temp_directory_path() / fmt::format("sw-bench-render-{}", ::getpid());
        fs::create_directories(root / "art");
        for (int k = 0; k < kKinds; ++k)
            std::ofstream(root / "art" / fmt::format("pic{}.svg", k)) << fmt::format(
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" )"
                R"(viewBox="0 0 100 100"><circle cx="50" cy="50" r="45" fill="#{1:06x}" )"
                R"(stroke="#333" stroke-width="4"/><rect x="30" y="30" width="{2}" height="20" )"
                R"(fill="#fff"/></svg>)",
                Side(k), 0x204080 + k * 0x151515, 20 + 4 * k);
        assets::SetRoot(root.string());
        unsigned seed = 12345;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
        };
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
        for (int i = 0; i < kPictures; ++i) {
            int k = i % kKinds, s = Side(k);
            float g = 0.5f + 0.1f * static_cast<float>(next(5));
            float a = i % 4 == 0 ? 0.6f : 1;
            items.push_back(
                {k, {next(1280 - 140), next(720 - 140), s, s}, 255, byte(g), 255, byte(a), {}, 0});
        }
        for (int i = 0; i < kLabels; ++i)
            items.push_back({-1,
                             {next(1280 - 300), next(720 - 40), 300, 40},
                             255,
                             255,
                             255,
                             255,
                             fmt::format("Label {} of the ward", i),
                             18 + 2 * (i % 4)});
    }
    ~Fixture() { fs::remove_all(root); }
};

// The engine's side: a real scene, a camera and a canvas of reference pixels.
void BuildScene(const Fixture& f) {
    World::Reset();
    auto& w = World::Get();
    w.SetActiveScene(w.NewScene("Bench", 0));
    w.CreateObject("Main Camera")
        ->Add<Camera>()
        ->node()
        .place()
        .setOwnPosition({0, 0, -100});
    Node* canvas = w.CreateObject("Canvas");
    canvas->Add<ui::Canvas>();
    canvas->place().setOwnScale({0.01f, 0.01f, 0.01f});
    int n = 0;
    for (const Item& it : f.items) {
        Node* go = w.CreateObject(fmt::format("n{}", n++), canvas);
        auto* rt = go->Add<ui::Rect>();
        rt->size = {float(it.dst.w), float(it.dst.h)};
        go->place().setOwnPosition(
            {it.dst.x + it.dst.w / 2.f - 640, 360 - (it.dst.y + it.dst.h / 2.f), 0});
        if (it.kind >= 0) {
            auto* img = go->Add<ui::Image>();
            img->sprite = LoadSprite(fmt::format("pic{}", it.kind));
            img->color = {it.r / 255.f, it.g / 255.f, it.b / 255.f, it.a / 255.f};
        } else {
            auto* t = go->Add<ui::Text>();
            t->text = it.text;
            t->fontSize = float(it.px);
            t->color = {1, 1, 1, 1};
        }
    }
}

// The straight side: textures made beforehand, one copy per item.
struct Straight {
    // The engine's off-screen target: opaque, in a desktop window's layout.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    std::map<std::string, SDL_Texture*> textures;
    std::map<int, TTF_Font*> fonts;
    struct Draw {
        SDL_Texture* tex;
        SDL_Rect dst;
        Uint8 r, g, b, a;
    };
    std::vector<Draw> draws;

    explicit Straight(const Fixture& f) {
        TTF_Init();
        for (const Item& it : f.items) {
            std::string key =
                it.kind >= 0 ? fmt::format("pic{}", it.kind) : fmt::format("{}|{}", it.text, it.px);
            SDL_Texture*& tex = textures[key];
            if (!tex) {
                SDL_Surface* s = nullptr;
                if (it.kind >= 0) {
                    auto path = (f.root / "art" / (key + ".svg")).string();
                    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
                    s = IMG_LoadSizedSVG_RW(file, Side(it.kind), Side(it.kind));
                    SDL_RWclose(file);
                } else {
                    TTF_Font*& font = fonts[it.px];
                    if (!font) font = TTF_OpenFont(kFont, it.px);
                    s = TTF_RenderUTF8_Blended_Wrapped(font, it.text.c_str(), {255, 255, 255, 255},
                                                       static_cast<Uint32>(it.dst.w));
                }
                // Pictures in the layout the engine gives them, texts as it makes them.
                tex = it.kind >= 0 ? sw::render::MakeTexture(sdl, s).release()
                                   : SDL_CreateTextureFromSurface(sdl, s);
                SDL_FreeSurface(s);
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            }
            SDL_Rect dst = it.dst;
            if (it.kind < 0) SDL_QueryTexture(tex, nullptr, nullptr, &dst.w, &dst.h);
            draws.push_back({tex, dst, it.r, it.g, it.b, it.a});
        }
    }
    ~Straight() {
        for (auto& [k, t] : textures) SDL_DestroyTexture(t);
        for (auto& [k, font] : fonts) TTF_CloseFont(font);
        TTF_Quit();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
    }
    void Frame() {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const auto& d : draws) {
            SDL_SetTextureColorMod(d.tex, d.r, d.g, d.b);
            SDL_SetTextureAlphaMod(d.tex, d.a);
            SDL_RenderCopy(sdl, d.tex, nullptr, &d.dst);
        }
        SDL_RenderPresent(sdl);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_EngineVsStraightFrame(benchmark::State& state) {
    Fixture f;
    // Every frame drawn whole (a steady frame is otherwise not drawn again at all): the engine
    // as it lays pictures from their runs, and the engine sending every picture through the
    // same SDL copies as the straight side.
    auto packed = render::Renderer::Create({.offscreen = true, .drawOnlyChanges = false});
    auto textured = render::Renderer::Create(
        {.offscreen = true, .packedPictures = false, .drawOnlyChanges = false});
    if (!packed || !textured) return state.SkipWithError("no renderer");
    BuildScene(f);
    auto& w = World::Get();
    render::Renderer* active = packed.get();
    w.AddSystem(Phase::Draw, [&] { active->BeginFrame(); });
    ui::AddDrawSystem(*packed, [&] { return active == packed.get(); });
    ui::AddDrawSystem(*textured, [&] { return active == textured.get(); });
    w.AddSystem(Phase::PostGui, [&] { active->EndFrame(); });
    Straight straight(f);
    for (render::Renderer* r : {packed.get(), textured.get()}) {
        active = r;
        w.Step(1.0 / 60);  // fills the caches
    }
    straight.Frame();
    auto made = [&] {
        return packed->Stats().pictureRasters + packed->Stats().textRenders +
               textured->Stats().pictureRasters + textured->Stats().textRenders;
    };
    const int rasters = made();

    std::vector<double> engine, same, sdl;
    for (auto _ : state) {
        auto t0 = Clock::now();
        active = packed.get();
        w.Step(1.0 / 60);
        auto t1 = Clock::now();
        active = textured.get();
        w.Step(1.0 / 60);
        auto t2 = Clock::now();
        straight.Frame();
        auto t3 = Clock::now();
        engine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        same.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        sdl.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    if (made() != rasters) state.SkipWithError("a steady frame rasterised again");
    double e = Median(engine), t = Median(same), s = Median(sdl);
    state.counters["engine_ms"] = e;
    state.counters["same_copies_ms"] = t;
    state.counters["sdl_ms"] = s;
    // The engine's own cost beside SDL's (the same copies), and what its blitter gains.
    std::printf("draw_ratio %.3f like_for_like %.3f blitter_gain %.3f engine_ms %.3f "
                "same_copies_ms %.3f sdl_ms %.3f\n",
                s > 0 ? e / s : 0, s > 0 ? t / s : 0, e > 0 ? t / e : 0, e, t, s);
    World::Reset();
}
BENCHMARK(BM_EngineVsStraightFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
