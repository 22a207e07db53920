// Whole-game figures, for bench/run (not a Google Benchmark case, not run by ctest):
//   bench_flow launch SINCE_NS [--window WxH]
//       nanoseconds (CLOCK_REALTIME) from SINCE_NS, taken by the caller just before starting
//       this program, to the end of the first drawn frame of Home, the objects that live for
//       the whole run loaded first, as the game loads them
//   bench_flow tour [--window WxH]
//       every scene of the build list in turn, each reached as the game reaches one on a road
//       that does not say ahead where it goes: the current scene is drawn for the 0.833 s of a
//       closing door, then the load is asked for and the frames until the new scene's first one
//       is drawn are timed one by one ("change NAME SLOWEST_MS FRAMES_WAITED"). A window's
//       frames keep the game's frame times (1/60 s). The objects that live for the whole run are loaded
//       first, as the game loads them. Prints one line per
//       change, then the peak resident memory (all of it, and its anonymous part: neither
//       pages of files such as the code of the libraries nor shared memory), the same before
//       any scene, and the most texture bytes held at once (pictures at their decoded size), then
//       the most bytes held in fact (a software renderer holds most pictures packed). Each scene's
//       frames (its first moments and the closing door that leaves it) are timed one by one, the
//       drawing and presenting included: one line per scene with the median and the slowest frame.
//   bench_flow frames SCENE N [--window WxH] [--whole]
//       SCENE entered as the game enters it (the objects that live for the whole run first, its
//       pictures made before its first frame), then N frames one after another, unpaced: the
//       median and the slowest (ms), and the pictures and texts made after the first frame.
//       With --whole every frame is drawn whole, as if everything on screen had changed: what a
//       frame costs at most.
//   bench_flow play FILE.scn [--window WxH] [--scene NAME] [--ads FILE]
//       plays the scenario as its test does (from NAME, else the start-up scene), but in a window
//       that draws and presents every frame at the game's pace (1/60 s), screenshots left out:
//       the frames' median, 99th percentile and slowest (ms), how many took over 25 ms, the
//       run's first frame apart (its launch), the peak resident memory, and the slowest few
//       frames with the scene they were in. Exits non-zero when the scenario fails.
//   SW_RENDERER chooses what draws the window, as for the game; the first line says which.
// Without --window the frames are drawn off-screen at 1280 x 720, as headless runs draw.
#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/ads/glue/register_ads.h"
#include "framework/register.h"
#include "game/core/common_manager.h"
#include "game/register.h"
#include "platform/app/app.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/modules.h"
#include "platform/app/scenario_runner.h"
#include "platform/audio/mixer.h"
#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace sw;
using Clock = std::chrono::steady_clock;

long long RealNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Resident memory now, from /proc (Linux), in MB: all of it, and the part that is not pages of
// files (the code of the program and its libraries) nor shared memory (a window's image).
struct Rss {
    double all = 0, anon = 0;
};
Rss RssNow() {
    Rss r;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) r.all = static_cast<double>(kb) / 1024;
            if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
                r.anon = static_cast<double>(kb) / 1024;
        }
        std::fclose(f);
    }
    return r;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Game {
    std::unique_ptr<render::Renderer> renderer;
    std::filesystem::path work;
    double mostAnon = 0;  // the most anonymous resident memory seen after a frame

    // As the game starts: types, build list, renderer, modules, the frame's draw systems.
    bool Start(bool window, int w, int h, const std::string& ads = "", bool playedAds = false) {
        const char* root = std::getenv("SW_ASSETS");
        assets::SetRoot(root ? root : SW_BENCH_ASSETS);
        if (!window) {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
        }
        app::KeepPixelBuffersLean();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        work =
            std::filesystem::temp_directory_path() / ("sw-bench-flow-" + std::to_string(getpid()));
        std::filesystem::create_directories(work);
        prefs::Global().Open((work / "prefs.json").string());
        app::modules::RegisterTypes();
        Tarnvale::RegisterFrameworkTypes();
        RegisterAdTypes();
        RegisterGameTypes();
        if (!scenes::LoadBuildList().empty()) return false;
        render::RendererOptions ro;
        ro.offscreen = !window;
        ro.width = w;
        ro.height = h;
        renderer = render::Renderer::Create(ro);
        if (!renderer) return false;
        // Ads as a scenario's test plays them (closed by themselves), where asked for.
        app::modules::Install(app::modules::Setup{!window || playedAds, ads, renderer.get()});
        auto& world = World::Get();
        world.AddSystem(Phase::Draw, [this] {
            renderer->BeginFrame();
            app::modules::CollectDraws(*renderer);
        });
        world.AddSystem(Phase::PostGui, [this] { renderer->EndFrame(); });
        return true;
    }
    // Samples the memory between frames, outside what is timed.
    void Sample() { mostAnon = std::max(mostAnon, RssNow().anon); }
    // A window waits for its next frame time as the game's window loop does, so that a closing
    // door lasts its 0.833 s whether or not presenting waits for the display.
    app::FramePacer pacer{std::chrono::microseconds(16667)};
    void Pace() {
        if (renderer->Window()) std::this_thread::sleep_for(pacer.WaitAfterFrame(Clock::now()));
    }
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        World::Get().Step(1.0 / 60);
        audio::Mixer::Get().Advance(1.0 / 60);  // as a headless run does; a device would pull
    }
    // What lives for the whole run (sound, loading screen, exit panel), loaded first and kept,
    // as the game does.
    bool LoadResident() {
        const std::string& resident = scenes::ResidentScene();
        if (resident.empty()) return true;
        if (!scenes::LoadNow(resident).empty()) return false;
        if (const SceneInfo* r = World::Get().Scene(World::Get().activeScene())) {
            const std::vector<Node*> roots = r->roots;
            for (Node* n : roots) World::Get().KeepAcrossScenes(n);
        }
        return true;
    }
    // The first scene, as the game loads it: a window rasterises its pictures before the frame.
    bool LoadFirst(const std::string& scene) {
        if (!scenes::LoadNow(scene).empty()) return false;
        if (renderer->Window()) renderer->EnterPictures(scenes::PicturesOf(scene));
        return true;
    }
    void Stop() {
        app::modules::Shutdown();
        World::Reset();
        renderer.reset();
        SDL_Quit();
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
};

// The shared state each scene expects when the flow reaches it.
void StateFor(const std::string& scene) {
    CommonManager::curCharId = 0;
    CommonManager::processNo = 0;
    if (scene == "Success")
        std::fill(CommonManager::processFinished.begin(), CommonManager::processFinished.end(), 1);
}

// The scenario without its screenshots (they draw a frame of their own, which a player never
// waits for), in the work folder; what it includes is still read from where it lies.
std::string WithoutScreenshots(const std::string& file, const std::filesystem::path& work) {
    const auto folder = std::filesystem::absolute(file).parent_path();
    std::ifstream in(file);
    std::stringstream out;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find_first_not_of(" \t");
        if (at != std::string::npos && line.compare(at, 10, "screenshot") == 0) line.clear();
        if (at != std::string::npos && line.compare(at, 8, "include ") == 0)
            line = "include " + (folder / line.substr(at + 8)).lexically_normal().string();
        out << line << "\n";
    }
    const auto path = (work / "play.scn").string();
    std::ofstream(path) << out.str();
    return path;
}

int Play(Game& g, const std::string& file, bool window, int w, int h, const std::string& scene,
         const std::string& ads) {
    if (!g.Start(window, w, h, ads, true) || !g.LoadResident()) return 1;
    const auto& list = scenes::BuildList();
    if (!g.LoadFirst(scene.empty() ? list.front() : scene)) return 1;
    struct Cost {
        double ms;
        long frame;
        std::string scene;
    };
    std::vector<Cost> costs;
    auto start = Clock::now();
    g.pacer.Start(start);
    World::Get().AddSystem(Phase::EndOfFrame, [&] {
        costs.push_back({Ms(Clock::now() - start), static_cast<long>(costs.size()),
                         scenes::ActiveName()});
        g.Pace();
        start = Clock::now();
    });
    const auto out = scenario::RunFile(WithoutScreenshots(file, g.work));
    g.Stop();
    if (!out.passed) {
        std::fprintf(stderr, "bench_flow: %s:%d: %s\n", file.c_str(), out.line,
                     out.reason.c_str());
        return 1;
    }
    if (costs.size() < 2) return 1;
    // The run's first frame is its launch (counted by the launch row), not a frame of play.
    const double first = costs.front().ms;
    costs.erase(costs.begin());
    std::vector<Cost> sorted = costs;
    std::sort(sorted.begin(), sorted.end(),
              [](const Cost& a, const Cost& b) { return a.ms < b.ms; });
    const long over = std::count_if(costs.begin(), costs.end(),
                                    [](const Cost& c) { return c.ms > 25; });
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("play %s frames %zu median %.2f p99 %.2f max %.2f over25 %ld first %.2f "
                "peak_rss_mb %.1f\n",
                file.c_str(), costs.size(), sorted[sorted.size() / 2].ms,
                sorted[sorted.size() * 99 / 100].ms, sorted.back().ms, over, first,
                static_cast<double>(ru.ru_maxrss) / 1024);
    for (std::size_t i = 0; i < 5 && i < sorted.size(); ++i) {
        const Cost& c = sorted[sorted.size() - 1 - i];
        std::printf("slow %.2f frame %ld %s\n", c.ms, c.frame, c.scene.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_flow launch SINCE_NS | tour | frames SCENE N | play FILE.scn "
                     "[--scene NAME] [--ads FILE]  [--window WxH]\n");
        return 2;
    }
    std::string mode = argv[1];
    bool window = false;
    int w = 1280, h = 720;
    std::string startScene, ads;
    bool whole = false;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--whole") whole = true;
    for (int i = 2; i + 1 < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--window" && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2) window = true;
        if (flag == "--scene") startScene = argv[i + 1];
        if (flag == "--ads") ads = argv[i + 1];
    }

    Game g;
    if (mode == "launch" && argc >= 3) {
        long long since = std::atoll(argv[2]);
        if (!g.Start(window, w, h) || !g.LoadResident()) return 1;
        const auto& list = scenes::BuildList();
        if (list.empty() || !g.LoadFirst(list.front())) return 1;
        g.Frame();
        std::printf("launch_ms %.2f\n", static_cast<double>(RealNs() - since) / 1e6);
        g.Stop();
        return 0;
    }
    if (mode == "frames" && argc >= 4) {
        const std::string scene = argv[2];
        const int n = std::max(1, std::atoi(argv[3]));
        StateFor(scene);
        if (!g.Start(window, w, h) || !g.LoadResident() || !g.LoadFirst(scene)) return 1;
        g.Frame();
        const int rasters = g.renderer->Stats().pictureRasters;
        const int texts = g.renderer->Stats().textRenders;
        std::vector<double> costs;
        for (int f = 0; f < n; ++f) {
            if (whole) g.renderer->Invalidate();
            auto t0 = Clock::now();
            g.Frame();
            costs.push_back(Ms(Clock::now() - t0));
        }
        std::sort(costs.begin(), costs.end());
        std::printf("renderer %s\n", render::BackendName(g.renderer->Drawing()));
        std::printf("frames %s %.2f %.2f rasters %d texts %d\n", scene.c_str(),
                    costs[costs.size() / 2], costs.back(),
                    g.renderer->Stats().pictureRasters - rasters,
                    g.renderer->Stats().textRenders - texts);
        g.Stop();
        return 0;
    }
    if (mode == "play" && argc >= 3) return Play(g, argv[2], window, w, h, startScene, ads);
    if (mode != "tour") return 2;
    if (!g.Start(window, w, h)) return 1;
    // The program before any scene: code, libraries, the frame's target.
    const Rss start = RssNow();
    if (!g.LoadResident()) return 1;
    const auto& list = scenes::BuildList();
    if (list.empty() || !g.LoadFirst(list.front())) return 1;
    g.pacer.Start(Clock::now());
    std::printf("renderer %s\n", render::BackendName(g.renderer->Drawing()));
    std::vector<double> costs;  // the frames of the scene on screen
    auto frames = [&g, &costs](int n) {
        for (int f = 0; f < n; ++f) {
            auto t0 = Clock::now();
            g.Frame();
            costs.push_back(Ms(Clock::now() - t0));
            g.Sample();
            g.Pace();
        }
    };
    auto frameLine = [&costs](const std::string& scene) {
        std::sort(costs.begin(), costs.end());
        std::printf("frame %s %.2f %.2f\n", scene.c_str(), costs[costs.size() / 2], costs.back());
        costs.clear();
    };
    frames(30);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const std::string& next = list[i];
        frames(50);  // the door closing
        frameLine(list[i - 1]);
        StateFor(next);
        // As a controller's "loadLevel" asks, without having said ahead where it goes: the
        // frames until the new scene's first one is drawn (a window's load waits for its
        // pictures), timed one by one; the change costs the slowest.
        scenes::Load(next);
        double ms = 0;
        int waited = 0;
        for (bool loaded = false; !loaded; ++waited) {
            loaded = scenes::ActiveName() == next;  // its first frame is the one to come
            if (waited > 2 * scenes::kMostFramesWaited) {
                std::fprintf(stderr, "bench_flow: %s did not load\n", next.c_str());
                return 1;
            }
            auto t0 = Clock::now();
            g.Frame();
            ms = std::max(ms, Ms(Clock::now() - t0));
            g.Sample();
            g.Pace();
        }
        std::printf("change %s %.2f %d\n", next.c_str(), ms, waited - 1);
        frames(30);  // the scene plays a moment before the next
    }
    frameLine(list.back());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak_rss_mb %.1f\n", static_cast<double>(ru.ru_maxrss) / 1024);
    std::printf("peak_anon_mb %.1f\n", g.mostAnon);
    std::printf("start_rss_mb %.1f\n", start.all);
    std::printf("start_anon_mb %.1f\n", start.anon);
    std::printf("texture_mb %.1f\n",
                static_cast<double>(g.renderer->Stats().textureBytesPeak) / (1024 * 1024));
    std::printf("held_mb %.1f\n",
                static_cast<double>(g.renderer->Stats().heldBytesPeak) / (1024 * 1024));
    g.Stop();
    return 0;
}
