#include "platform/app/app.h"

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/app/modules.h"
#include "platform/app/scenario_runner.h"
#include "platform/audio/mixer.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace sw::app {

namespace {

struct RunState {
    bool quit = false;
    bool headless = false;
    bool drawThisFrame = false;
    std::unique_ptr<render::Renderer> renderer;
};
RunState g_run;

Input g_input;
prefs::RunLock g_prefsLock;  // held from start-up to shut-down

// Where the assets are: the flag, else the source tree's folder, else one next to the binary.
std::string FindAssets(const std::string& flag) {
    namespace fs = std::filesystem;
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("SW_ASSETS")) return env;
#ifdef SW_SOURCE_ASSETS
    if (fs::is_directory(SW_SOURCE_ASSETS)) return SW_SOURCE_ASSETS;
#endif
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto p :
             {exe.parent_path() / "assets", exe.parent_path() / "../share/stitchwell/assets"})
            if (fs::is_directory(p)) return p.string();
    }
    return "assets";
}

std::string DefaultPrefsPath() {
    char* base = SDL_GetPrefPath("", "Stitchwell");
    if (!base) return "stitchwell-prefs.json";
    std::string p = std::string(base) + "prefs.json";
    SDL_free(base);
    return p;
}

int CheckScenes() {
    namespace fs = std::filesystem;
    std::vector<std::string> names = scenes::BuildList();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(assets::Root()) / "scenes", ec)) {
        auto stem = e.path().stem().string();
        if (e.path().extension() == ".json" && stem != "build" &&
            std::find(names.begin(), names.end(), stem) == names.end())
            names.push_back(stem);
    }
    for (auto& n : names) {
        auto err = scenes::Validate(n);
        if (!err.empty()) {
            std::cerr << "scene check failed: " << err << "\n";
            return 1;
        }
        std::cout << "scene ok: " << n << "\n";
    }
    std::cout << names.size() << " scenes checked\n";
    return 0;
}

// Removed on every way out of Run.
struct TempFolder {
    std::string path;
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

void FrameDraw() {
    if (!g_run.renderer) return;
    g_run.renderer->BeginFrame();
    modules::CollectDraws(*g_run.renderer);
}

}  // namespace

Input& ScenarioInput() {
    return g_input;
}
void Quit() {
    g_run.quit = true;
}
bool QuitRequested() {
    return g_run.quit;
}
render::Renderer* CurrentRenderer() {
    return g_run.renderer.get();
}

void DrawNow() {
    if (!g_run.renderer) return;
    FrameDraw();
    g_run.renderer->EndFrame();
}

void KeepPixelBuffersLean() {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void StepHeadless() {
    World::Get().Step(kFixedStep);
    audio::Mixer::Get().Advance(kFixedStep);
}

int Main(int argc, char** argv, const Game& game) {
    CLI::App cli{"Stitchwell: a surgery game for children"};
    Options o;
    std::string window;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", o.headless, "no window; fixed step of 1/60 s");
    cli.add_option("--scene", o.scene, "start in this scene instead of the start-up scene");
    cli.add_option("--script", o.script, "play a scenario file (implies --headless)")
        ->check(CLI::ExistingFile);
    cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    auto* seedOpt = cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_option("--prefs", o.prefs, "preferences file (default: the user's data folder)");
    cli.add_option("--log", o.log, "also write the log to this file");
    std::vector<std::string> assetDirs;
    cli.add_option("--assets", assetDirs,
                   "folder holding scenes/, art/, anim/, audio/; given again, a further folder "
                   "searched after it")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--ads", o.ads, "ads stand-in configuration (default: assets/ads.json)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--check-scenes", o.checkScenes, "validate every scene file and exit");
    cli.add_option("--window", window, "window size WxH (default 1280x720)");
    cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen");
    try {
        cli.parse(argc, argv);
        if (!window.empty()) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(window);
            if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 160 || h < 90 || w > 16384 ||
                h > 16384 || !in.eof())
                throw CLI::ValidationError("--window",
                                           "expected WxH such as 1600x900, got '" + window + "'");
            o.windowWidth = w;
            o.windowHeight = h;
        }
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "stitchwell: " << e.what() << "\n"
                  << "Run with --help for the options.\n";
        return 2;
    }
    if (*seedOpt) o.seed = seed;
    if (!assetDirs.empty()) {
        o.assets = assetDirs.front();
        o.extraAssets.assign(assetDirs.begin() + 1, assetDirs.end());
    }
    return Run(o, game);
}

namespace {

// Start-up: log, assets, SDL, preferences, types, renderer, engine systems and the first scene.
// Returns an exit code when the run ends here (bad flags, a failed start, --check-scenes).
std::optional<int> StartUp(const Options& o, const Game& game, TempFolder& tempPrefs) {
    if (!o.log.empty() && !logcfg::SetFile(o.log)) {
        std::cerr << "stitchwell: cannot open the log file " << o.log << "\n";
        return 2;
    }
    assets::SetRoot(FindAssets(o.assets));
    for (auto& d : o.extraAssets) assets::AddRoot(d);
    if (o.seed) random::Seed(*o.seed);
    main_queue::BindMainThread();
    KeepPixelBuffersLean();

    if (g_run.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (g_run.headless ? 0 : SDL_INIT_AUDIO)) != 0) {
        std::cerr << "stitchwell: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }

    // Preferences: a scenario never touches a player's data.
    std::string prefsPath = o.prefs;
    // A private folder, not a bare name in /tmp: the store also writes "<file>.tmp" and moves
    // damaged files aside beside it, and nobody else may plant those names first.
    if (prefsPath.empty() && !o.script.empty()) {
        char tmpl[] = "/tmp/stitchwell-prefs-XXXXXX";
        if (mkdtemp(tmpl)) {
            tempPrefs.path = tmpl;
            prefsPath = tempPrefs.path + "/prefs.json";
        }
    }
    // Only the user's data folder is made on first use; a --prefs file's folder must exist.
    // A path that is refused is never moved or written; a second running copy on the same
    // file is refused rather than saving over the first one's progress.
    const bool named = prefsPath == o.prefs && !o.prefs.empty();
    if (prefsPath.empty()) prefsPath = DefaultPrefsPath();
    const auto folder = named ? prefs::Store::Folder::MustExist : prefs::Store::Folder::Create;
    std::string refused = prefs::CheckPath(prefsPath, folder);
    if (refused.empty()) {
        if (auto busy = g_prefsLock.Take(prefsPath); !busy.empty()) {
            std::cerr << "stitchwell: " << busy << "; close it first, or give this copy its own --prefs FILE\n";
            SDL_Quit();
            return 1;
        }
        refused = prefs::Global().Open(prefsPath, folder);
    }
    if (!refused.empty()) {
        std::cerr << "stitchwell: " << (named ? "--prefs: " : "preferences: ") << refused << "\n";
        g_prefsLock.Release();
        SDL_Quit();
        return named ? 2 : 1;
    }

    modules::RegisterTypes();
    if (game.registerTypes) game.registerTypes();
    if (auto err = scenes::LoadBuildList(); !err.empty()) {
        // A named start scene can run without the list (fixtures); the game cannot.
        std::cerr << "stitchwell: " << err << "\n";
        if (o.scene.empty()) {
            SDL_Quit();
            return 1;
        }
    }
    if (o.checkScenes) {
        int rc = CheckScenes();
        SDL_Quit();
        return rc;
    }

    render::RendererOptions ro;
    ro.offscreen = g_run.headless;
    ro.width = g_run.headless ? render::kReferenceWidth : o.windowWidth;
    ro.height = g_run.headless ? render::kReferenceHeight : o.windowHeight;
    ro.fullscreen = o.fullscreen && !g_run.headless;
    g_run.renderer = render::Renderer::Create(ro);
    if (!g_run.renderer && !g_run.headless) {
        std::cerr << "stitchwell: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }

    auto& world = World::Get();
    modules::Install(modules::Setup{g_run.headless, o.ads, g_run.renderer.get()});
    world.AddSystem(Phase::Draw, [] {
        if (g_run.drawThisFrame) FrameDraw();
    });
    world.AddSystem(Phase::PostGui, [] {
        if (g_run.drawThisFrame && g_run.renderer) g_run.renderer->EndFrame();
    });
    world.AddSystem(Phase::EndOfFrame, [] { prefs::Global().Flush(); });

    std::string first =
        o.scene.empty() ? (scenes::BuildList().empty() ? "" : scenes::BuildList()[0]) : o.scene;
    if (auto err = scenes::LoadNow(first); !err.empty()) {
        std::cerr << "stitchwell: " << err << "\n";
        World::Reset();
        SDL_Quit();
        return 1;
    }
    return std::nullopt;
}

int DriveScenario(const std::string& script) {
    auto out = scenario::RunFile(script);
    if (out.passed) {
        std::cout << "scenario passed: " << script << " (" << out.checks << " checks)" << std::endl;
        return 0;
    }
    std::cout << "scenario failed: " << script << ":" << out.line << ": " << out.reason
              << std::endl;
    return 1;
}

// The fixed step, as fast as it goes; frames < 0 runs until something asks to quit.
void DriveHeadless(long frames) {
    for (long f = 0; (frames < 0 || f < frames) && !g_run.quit; ++f) StepHeadless();
}

// Real time in a window: events, pause while the window is away, one frame per 1/60 s at most.
void DriveWindow(long maxFrames) {
    auto& world = World::Get();
    audio::Mixer::Get().OpenDevice();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    long frames = 0;
    while (!g_run.quit && (maxFrames < 0 || frames < maxFrames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) g_run.quit = true;
            if (e.type == SDL_WINDOWEVENT) {
                auto ev = e.window.event;
                if (ev == SDL_WINDOWEVENT_MINIMIZED || ev == SDL_WINDOWEVENT_FOCUS_LOST)
                    paused = true;
                if (ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_FOCUS_GAINED)
                    paused = false;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 ||
                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                g_run.renderer->ToggleFullscreen();
            audio::Mixer::Get().HandleEvent(e);
            modules::HandleEvent(e);
        }
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused) {  // game time stands still while the window is away
            SDL_Delay(50);
            last = Clock::now();
            continue;
        }
        g_run.drawThisFrame = true;
        world.Step(dt);
        ++frames;
        auto spent = Clock::now() - now;
        auto budget = std::chrono::microseconds(16667);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    audio::Mixer::Get().CloseDevice();
}

void ShutDown() {
    modules::Shutdown();
    World::Reset();
    prefs::Global().Flush();
    g_prefsLock.Release();
    g_run.renderer.reset();
    SDL_Quit();
    logcfg::SetFile("");
}

}  // namespace

int Run(const Options& options, const Game& game) {
    Options o = options;
    if (!o.script.empty()) o.headless = true;
    g_run = RunState{};
    g_run.headless = o.headless || o.checkScenes;
    TempFolder tempPrefs;
    if (auto rc = StartUp(o, game, tempPrefs)) return *rc;

    int rc = 0;
    if (!o.script.empty())
        rc = DriveScenario(o.script);
    else if (g_run.headless)
        DriveHeadless(o.frames);
    else
        DriveWindow(o.frames);
    ShutDown();
    return rc;
}

}  // namespace sw::app
