#include "platform/app/app.h"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <thread>
#include <tuple>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/frame_pacer.h"
#include "platform/app/modules.h"
#include "platform/app/scenario_runner.h"
#include "platform/app/web.h"
#include "platform/audio/mixer.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/quit.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/picture_file.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/render/text_cache.h"
#include "platform/ui/graphics.h"
#include "platform/ui/camera.h"
#include "platform/ui/rect.h"
#include "platform/ui/texts.h"

namespace sw::app {

namespace {

struct RunState {
    bool quit = false;
    bool headless = false;
    bool drawThisFrame = false;
    std::unique_ptr<render::Renderer> renderer;
    std::string residentLater;  // loaded after the first frame (see StartUp)
};
RunState g_run;

Input g_input;
prefs::RunLock g_prefsLock;  // held from start-up to shut-down

// Ctrl+C or SIGTERM: the drivers finish the frame, save and shut down as for the exit panel.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int sig) {
    g_stopSignal = sig;
}

bool Stopping() {
    return g_run.quit || sw::QuitRequested() || g_stopSignal != 0;
}

// Holds SIGINT and SIGTERM for the length of a run and puts the old handlers back after it.
class StopSignals {
  public:
    StopSignals() {
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        g_stopSignal = 0;
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// A count or a seed as a person types it: decimal digits only, no sign, no leading zero (010
// is neither eight nor ten), at most `max`. Anything else is refused, never changed silently.
void ParseWhole(const std::string& flag, const std::string& text, std::uint64_t max,
                std::uint64_t& out) {
    auto refuse = [&] {
        throw CLI::ValidationError(flag, "expected a whole number from 0 to " +
                                             std::to_string(max) + ", got '" + text + "'");
    };
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) refuse();
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') refuse();
        auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (max - d) / 10) refuse();
        v = v * 10 + d;
    }
    out = v;
}

constexpr const char* kNoDisplay =
    "stitchwell: no display to open the window on; start it from a desktop session, or run with "
    "--headless";

// No display: SDL would quietly pick its off-screen driver and run a game nobody can see.
// Before SDL starts: nothing names a desktop session (and the probing stays quiet).
bool NoDisplaySession() {
    if (std::getenv("SDL_VIDEODRIVER")) return false;  // asked for by name: the user knows
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#else
    return false;
#endif
}
// After it: SDL found no real video driver.
bool NoDisplay() {
    if (std::getenv("SDL_VIDEODRIVER")) return false;
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0;
}

// The default window: 1280x720 wherever that fits the usable part of the screen with room for
// a title bar, else the largest 16:9 within nine tenths of it.
void FitWindowToScreen(int& w, int& h) {
    w = 1280;
    h = 720;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    constexpr int kTitleBar = 48;
    if (w <= usable.w && h + kTitleBar <= usable.h) return;
    double fit = std::min(usable.w * 0.9 / w, (usable.h - kTitleBar) * 0.9 / h);
    if (fit < 1) {
        w = std::max(kMinWindowWidth, static_cast<int>(w * fit));
        h = std::max(kMinWindowHeight, static_cast<int>(h * fit));
    }
}

void DressWindow(SDL_Window* window) {
    if (!window) return;
#ifdef __EMSCRIPTEN__
    // A page has the size the browser gives it and its own icon in the tab. (A minimum size
    // would set the canvas's size again, which remakes its drawing buffer.)
    return;
#endif
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    if (auto icon = assets::Find(AssetKind::Picture, "icon")) {
        if (render::SurfacePtr s = render::ReadPicture(*icon)) SDL_SetWindowIcon(window, s.get());
    }
}

// Opens the sound device. A machine without a sound card makes ALSA write a line per device it
// probes; what the player needs is one line saying the game goes on without sound.
void OpenSound() {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    bool ok = audio::Mixer::Get().OpenDevice();
    std::string why = ok ? "" : SDL_GetError();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (quiet >= 0) close(quiet);
    if (!ok)
        std::cerr << "stitchwell: no sound (" << (why.empty() ? "no audio device" : why)
                  << "); the game goes on without it\n";
}

// Where the assets are: the flag, else SW_ASSETS, else the installed data beside the program
// (PREFIX/share/stitchwell for PREFIX/bin/stitchwell), else the source tree the program was
// built from, else a folder next to it. An installed program keeps to its own data even where
// the tree it was built from is still there.
std::string FindAssets(const std::string& flag) {
    namespace fs = std::filesystem;
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("SW_ASSETS")) return env;
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    auto holdsGame = [](const fs::path& p) {
        std::error_code e;
        return fs::is_regular_file(p / "scenes" / "build.json", e);
    };
    if (!ec) {
        auto installed = (exe.parent_path() / ".." / "share" / "stitchwell").lexically_normal();
        if (holdsGame(installed)) return installed.string();
    }
#ifdef SW_SOURCE_ASSETS
    if (fs::is_directory(SW_SOURCE_ASSETS)) return SW_SOURCE_ASSETS;
#endif
    if (!ec && fs::is_directory(exe.parent_path() / "assets"))
        return (exe.parent_path() / "assets").string();
    return "assets";
}

// The user's data folder, made on first use. Where SDL cannot make it, the same place as SDL
// names it, so the store plays in memory and the message says where; never the working folder.
// Empty when the system names no data folder at all.
std::string DefaultPrefsPath() {
    if (char* base = SDL_GetPrefPath("", "Stitchwell")) {
        std::string p = std::string(base) + "prefs.json";
        SDL_free(base);
        return p;
    }
    auto set = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && *v ? v : "";
    };
    if (auto xdg = set("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/Stitchwell/prefs.json";
    if (auto home = set("HOME"); !home.empty()) return home + "/.local/share/Stitchwell/prefs.json";
    return {};
}

// Every text a player reads names its key, and every key is one English has.
std::string CheckTexts(const std::string& scene, const std::vector<Node*>& roots) {
    std::string err;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& n,
                                                                    const std::string& path) {
        const std::string here = path.empty() ? n.name() : path + "/" + n.name();
        for (auto& c : n.components()) {
            auto* t = dynamic_cast<const ui::Text*>(c.get());
            if (!t || !err.empty()) continue;
            if (!t->key.empty() && !texts::Has(t->key))
                err = fmt::format("{}: object '{}': text key '{}' is not in text/{}.json", scene,
                                  here, t->key, texts::kFallback);
            else if (t->key.empty() && texts::NeedsKey(t->text))
                err = fmt::format(
                    "{}: object '{}': the text \"{}\" has no key; add it to text/{}.json and "
                    "give the text its \"key\"",
                    scene, here, t->text, texts::kFallback);
        }
        for (const Node* child : n.children()) walk(*child, here);
    };
    for (const Node* r : roots) walk(*r, "");
    return err;
}

// Every language file reads whole and holds no key English lacks.
std::string CheckLanguages() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(assets::Root()) / "text", ec)) {
        if (e.path().extension() != ".json") continue;
        const std::string code = e.path().stem().string();
        std::string problem;
        const auto keys = texts::KeysOf(code, problem);
        if (!problem.empty()) return problem;
        for (const auto& key : keys)
            if (!texts::Has(key))
                return fmt::format("text/{}.json: key '{}' is not in text/{}.json", code, key,
                                   texts::kFallback);
    }
    return "";
}

// The scenes a run can start in: the build list in its order, then every other scene file of
// the asset folders, sorted.
std::vector<std::string> SceneNames(const std::vector<std::string>& roots) {
    namespace fs = std::filesystem;
    std::vector<std::string> names = scenes::BuildList();
    std::vector<std::string> others;
    for (const auto& root : roots) {
        std::error_code ec;
        for (auto& e : fs::directory_iterator(fs::path(root) / "scenes", ec)) {
            auto stem = e.path().stem().string();
            if (e.path().extension() == ".json" && stem != "build" &&
                std::find(names.begin(), names.end(), stem) == names.end() &&
                std::find(others.begin(), others.end(), stem) == others.end())
                others.push_back(stem);
        }
    }
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

int CheckScenes() {
    const std::vector<std::string> names = SceneNames({assets::Root()});
    if (auto err = CheckLanguages(); !err.empty()) {
        std::cerr << "text check failed: " << err << "\n";
        return 1;
    }
    for (auto& n : names) {
        auto err = scenes::Validate(
            n, [&n](const std::vector<Node*>& roots) { return CheckTexts(n, roots); });
        if (!err.empty()) {
            std::cerr << "scene check failed: " << err << "\n";
            return 1;
        }
        std::cout << "scene ok: " << n << "\n";
    }
    std::cout << names.size() << " scenes checked\n";
    return 0;
}

std::string LanguageList() {
    std::string list;
    for (const auto& l : texts::Available()) list += l.code + ", ";
    return list + texts::kPseudo;
}

// The language of the run: the flag's; else the grown-ups' choice kept in the preferences; else
// what the system (or the browser) says its person reads, region by region, else English. A
// scenario plays in English unless it asks.
std::optional<int> ChooseLanguage(const Options& o) {
    // The language files' names: only the chosen one is read (the page's first frame waits for
    // this). One that does not read leaves the game in English, with an error line.
    const std::vector<std::string>& codes = texts::Codes();
    std::string chosen = texts::kFallback;
    const char* why = "scenario";
    if (!o.lang.empty()) {
        const auto& readable = texts::Available();
        if (o.lang != texts::kPseudo &&
            std::none_of(readable.begin(), readable.end(),
                         [&](const texts::Language& l) { return l.code == o.lang; })) {
            std::cerr << "stitchwell: --lang: no language '" << o.lang << "'; there are "
                      << LanguageList() << "\n";
            return 2;
        }
        chosen = o.lang;
        why = "--lang";
    } else if (const std::string kept = prefs::Global().GetString(texts::kPrefKey);
               !kept.empty() && std::find(codes.begin(), codes.end(), kept) != codes.end()) {
        chosen = kept;
        why = "kept";
    } else if (o.script.empty()) {
        const bool page = web::InPage();
        chosen = texts::Match(page ? web::BrowserLanguages() : texts::FromEnvironment(std::getenv),
                              codes);
        why = page ? "browser" : "system";
    }
    if (chosen != texts::Current().code && !texts::Use(chosen)) chosen = texts::Current().code;
    Logf("Language {} ({})", chosen, why);
    return std::nullopt;
}

// A box a keyed text is drawn in, at the reference screen's size.
struct TextBox {
    std::string where;  // "SCENE: PATH"
    std::vector<std::string> shows;
    int width = 0, height = 0, pixelSize = 0;
    bool bold = false;
};

void CollectBoxes(const std::string& scene, const Node& n, const std::string& path,
                  std::vector<TextBox>& out) {
    const std::string here = path.empty() ? n.name() : path + "/" + n.name();
    const auto* t = n.Get<ui::Text>();
    ui::LocalRect r;
    if (t && (!t->key.empty() || !t->alsoShows.empty()) && ui::RectOf(n, r)) {
        const Vec3 s = n.place().worldScale();
        const float ppu = ui::PixelsPerUnit();
        TextBox box{scene + ": " + here, t->alsoShows,
                    static_cast<int>(std::lround(r.size().x * std::fabs(s.x) * ppu)),
                    static_cast<int>(std::lround(r.size().y * std::fabs(s.y) * ppu)),
                    static_cast<int>(std::lround(t->fontSize * std::fabs(s.y) * ppu)), t->bold};
        if (!t->key.empty()) box.shows.push_back(t->key);
        out.push_back(std::move(box));
    }
    for (const Node* child : n.children()) CollectBoxes(scene, *child, here, out);
}

// The keyed texts of prefabs that code places at run time (a menu's patient buttons) lie in no
// scene file: their boxes are read from the prefab files themselves, as placed under a canvas
// (a rectangle's size in reference pixels, times the scales inside the prefab).
void CollectPrefabBoxes(const nlohmann::json& j, const std::string& where, float scale,
                        std::vector<TextBox>& out) {
    if (!j.is_object()) return;
    const std::string here = where + "/" + j.value("name", std::string("?"));
    if (auto s = j.find("scale"); s != j.end())
        scale *= s->is_number() ? s->get<float>()
                 : s->is_array() && s->size() > 1 && (*s)[1].is_number() ? (*s)[1].get<float>()
                                                                          : 1.f;
    const nlohmann::json* rect = nullptr;
    const nlohmann::json* text = nullptr;
    if (auto c = j.find("components"); c != j.end() && c->is_array())
        for (const auto& part : *c) {
            if (!part.is_object()) continue;
            const std::string type = part.value("type", std::string());
            if (type == "Rect") rect = &part;
            if (type == "Text") text = &part;
        }
    if (rect && text && rect->contains("size") && (*rect)["size"].is_array() &&
        (*rect)["size"].size() == 2) {
        TextBox box{"prefab " + here, {}, 0, 0, 0, text->value("bold", false)};
        if (auto a = text->find("alsoShows"); a != text->end() && a->is_array())
            for (const auto& k : *a)
                if (k.is_string()) box.shows.push_back(k.get<std::string>());
        if (text->contains("key") && (*text)["key"].is_string())
            box.shows.push_back((*text)["key"].get<std::string>());
        const auto& size = (*rect)["size"];
        if (!box.shows.empty() && size[0].is_number() && size[1].is_number()) {
            box.width = static_cast<int>(std::lround(size[0].get<float>() * std::fabs(scale)));
            box.height = static_cast<int>(std::lround(size[1].get<float>() * std::fabs(scale)));
            box.pixelSize =
                static_cast<int>(std::lround(text->value("fontSize", 14.f) * std::fabs(scale)));
            out.push_back(std::move(box));
        }
    }
    if (auto c = j.find("children"); c != j.end() && c->is_array())
        for (const auto& child : *c) CollectPrefabBoxes(child, here, scale, out);
}

std::string CollectPrefabBoxes(std::vector<TextBox>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::path(assets::Root()) / "prefabs";
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::ifstream in(it->path());
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) return it->path().string() + ": not JSON";
        CollectPrefabBoxes(j, fs::relative(it->path(), root, ec).replace_extension().string(), 1.f,
                           out);
    }
    return {};
}

// Every keyed text of every language drawn in each box it is shown in, at its size, shrunk as
// the game shrinks it: none may still overflow at the smallest size, and every key English has
// must be in some box.
int CheckTextFit() {
    render::RendererOptions ro;
    ro.offscreen = true;
    auto renderer = render::Renderer::Create(ro);
    if (!renderer) return 1;
    std::vector<TextBox> boxes;
    for (const auto& scene : SceneNames({assets::Root()})) {
        auto err = scenes::Validate(scene, [&](const std::vector<Node*>& roots) {
            for (const Node* r : roots) CollectBoxes(scene, *r, "", boxes);
            return std::string();
        });
        if (!err.empty()) {
            std::cerr << "text check failed: " << err << "\n";
            return 1;
        }
    }
    boxes.push_back({"the notice that progress is not kept", {"notice."}, modules::kNoticeWidth,
                     modules::kNoticeHeight, modules::kNoticeFontSize, true});
    if (auto err = CollectPrefabBoxes(boxes); !err.empty()) {
        std::cerr << "text check failed: " << err << "\n";
        return 1;
    }
    // A prefab placed many times is one box.
    auto same = [](const TextBox& a, const TextBox& b) {
        return std::tie(a.shows, a.width, a.height, a.pixelSize, a.bold) ==
               std::tie(b.shows, b.width, b.height, b.pixelSize, b.bold);
    };
    std::vector<TextBox> unique;
    for (auto& b : boxes)
        if (std::none_of(unique.begin(), unique.end(), [&](auto& u) { return same(u, b); }))
            unique.push_back(std::move(b));
    boxes = std::move(unique);
    std::string problem;
    const auto english = texts::TextsOf(texts::kFallback, problem);
    if (!problem.empty()) {
        std::cerr << "text check failed: " << problem << "\n";
        return 1;
    }
    // The keys each box shows, prefixes spelled out.
    auto keysOf = [&](const TextBox& box) {
        std::vector<std::string> keys;
        for (const auto& want : box.shows) {
            if (want.empty() || want.front() == '*') continue;
            for (const auto& [key, text] : english)
                if (key == want || (want.back() == '.' && key.rfind(want, 0) == 0))
                    keys.push_back(key);
        }
        return keys;
    };
    int failures = 0;
    for (const auto& entry : english) {
        const std::string& key = entry.first;
        if (key.rfind(texts::kPagePrefix, 0) == 0) continue;  // the browser lays those out
        if (std::none_of(boxes.begin(), boxes.end(), [&](const TextBox& b) {
                const auto keys = keysOf(b);
                return std::find(keys.begin(), keys.end(), key) != keys.end();
            })) {
            std::cerr << "text fit failed: '" << key
                      << "' is in no box: give a scene's text that key, or name it in the "
                         "alsoShows of the text a script shows it in\n";
            ++failures;
        }
    }
    std::vector<std::string> codes;
    for (const auto& l : texts::Available()) codes.push_back(l.code);
    codes.push_back(texts::kPseudo);
    int checked = 0, shrunk = 0;
    for (const auto& code : codes) {
        if (!texts::Use(code)) return 1;
        for (const auto& box : boxes) {
            std::vector<std::pair<std::string, std::string>> shown;  // label, text
            for (const auto& key : keysOf(box)) shown.emplace_back(key, texts::Get(key));
            if (std::find(box.shows.begin(), box.shows.end(), "*languages") != box.shows.end())
                for (const auto& l : texts::Available())
                    shown.emplace_back("the name of " + l.code, l.name);
            for (const auto& [label, text] : shown) {
                const render::TextFit fit =
                    renderer->FitText(text, box.bold, box.pixelSize, box.width, box.height);
                ++checked;
                if (fit.pixelSize < box.pixelSize) {
                    ++shrunk;
                    std::cout << "smaller: " << code << ": " << label << " (" << box.where
                              << ") at " << fit.pixelSize * 100 / box.pixelSize << " %\n";
                }
                if (fit.fits()) continue;
                ++failures;
                std::cerr << "text fit failed: " << code << ": " << label << " (" << box.where
                          << ", " << box.width << "x" << box.height << " at " << box.pixelSize
                          << " px): ";
                if (fit.overWidth > 0) std::cerr << "a word " << fit.overWidth << " px too wide";
                if (fit.overWidth > 0 && fit.overHeight > 0) std::cerr << ", ";
                if (fit.overHeight > 0) std::cerr << fit.overHeight << " px too tall";
                std::cerr << " at " << fit.pixelSize << " px (70 %)\n";
            }
        }
    }
    texts::Use(texts::kFallback);
    std::cout << checked << " texts in " << codes.size() << " languages checked, " << shrunk
              << " drawn smaller to fit, " << failures << " do not fit\n";
    return failures == 0 ? 0 : 1;
}

// A --scene that names no scene file: the names there are, and the one meant where only the
// case differs ("home" for "Home").
std::string UnknownScene(const std::string& name, const std::vector<std::string>& roots) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::vector<std::string> names = SceneNames(roots);
    std::string text = "--scene: unknown scene '" + name + "'";
    for (const auto& n : names)
        if (lower(n) == lower(name)) {
            text += "; did you mean '" + n + "'?";
            break;
        }
    if (names.empty()) return text + "; there are no scene files under " + roots.front() + "/scenes";
    text += "\nThe scenes are:";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
    return text;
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
bool QuitRequested() {
    return Stopping();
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
    // 32 KB rather than the allocator's 128 KB: blocks in between (small pictures and texts, the
    // decoders' work buffers on the workers) otherwise stay resident in the pools after use.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
}

void StepHeadless() {
    World::Get().Step(kFixedStep);
    audio::Mixer::Get().Advance(kFixedStep);
}

namespace {
std::string WindowLimits() {
    return std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) + " to " +
           std::to_string(kMaxWindowSide) + "x" + std::to_string(kMaxWindowSide);
}
std::string WindowSizeHelp() {
    return "window size, " + WindowLimits() + " (default 1280x720, smaller on a small screen)";
}

// The options from a command line, or the exit code when the run ends here (help, a mistake).
// Apart from Main, so that a run without a command line never has the parser's code compiled
// (the page compiles each function the first time it runs).
[[gnu::noinline]] std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
    // The program's own name, not the path it was started by, heads the help.
    CLI::App cli{"Stitchwell: a surgery game for children", "stitchwell"};
    std::string window, frames, seed;
    // The help shows what each value is (FILE, N, ...); the checks say nothing more there.
    auto quiet = [](CLI::Validator v) { return v.description(""); };
    cli.add_flag("--headless", o.headless, "no window; fixed step of 1/60 s");
    cli.add_option("--scene", o.scene, "start in this scene instead of the start-up scene")
        ->type_name("NAME");
    cli.add_option("--script", o.script, "play a scenario file (implies --headless)")
        ->check(quiet(CLI::ExistingFile))
        ->type_name("FILE");
    cli.add_option("--frames", frames, "stop after N frames")->type_name("N");
    cli.add_option("--seed", seed, "seed of the random generator (0 to 18446744073709551615)")
        ->type_name("N");
    cli.add_option("--prefs", o.prefs, "preferences file (default: the user's data folder)")
        ->type_name("FILE");
    cli.add_option("--log", o.log, "also write the log to this file")->type_name("FILE");
    std::vector<std::string> assetDirs;
    cli.add_option("--assets", assetDirs,
                   "folder holding scenes/, art/, anim/, audio/; given again, a further folder "
                   "searched after it")
        ->check(quiet(CLI::ExistingDirectory))
        ->type_name("DIR");
    cli.add_option("--ads", o.ads, "ads stand-in configuration (default: assets/ads.json)")
        ->check(quiet(CLI::ExistingFile))
        ->type_name("FILE");
    cli.add_flag("--check-scenes", o.checkScenes, "validate every scene file and exit");
    cli.add_flag("--check-texts", o.checkTexts,
                 "draw every keyed text of every language in its box and exit: none may overflow "
                 "at 70 % of its size");
    cli.add_option("--window", window, WindowSizeHelp())->type_name("WxH");
    cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen");
    cli.add_option("--renderer", o.renderer,
                   "what draws the window: gpu, software (SDL's 2D renderer, no GL), or auto "
                   "(the default; software where there is no GPU render node or GL draws on the "
                   "CPU); the SW_RENDERER environment variable takes the same words")
        ->check(quiet(CLI::IsMember({"auto", "software", "gpu"})))
        ->type_name("{auto,software,gpu}");
    cli.add_option("--lang", o.lang,
                   "the language of this run, such as de or pt-BR (xx: the pseudo-language, every "
                   "text longer and accented); the grown-ups' choice is left as it is")
        ->type_name("CODE");
    try {
        cli.parse(argc, argv);
        if (!frames.empty()) {
            std::uint64_t n = 0;
            ParseWhole("--frames", frames,
                       static_cast<std::uint64_t>(std::numeric_limits<long>::max()), n);
            o.frames = static_cast<long>(n);
        }
        if (!seed.empty()) {
            std::uint64_t n = 0;
            ParseWhole("--seed", seed, std::numeric_limits<std::uint64_t>::max(), n);
            o.seed = n;
        }
        if (!window.empty()) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(window);
            if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < kMinWindowWidth ||
                h < kMinWindowHeight || w > kMaxWindowSide || h > kMaxWindowSide || !in.eof())
                throw CLI::ValidationError("--window", "expected WxH from " + WindowLimits() +
                                                           ", such as 1600x900, got '" + window +
                                                           "'");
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
    if (!assetDirs.empty()) {
        o.assets = assetDirs.front();
        o.extraAssets.assign(assetDirs.begin() + 1, assetDirs.end());
    }
    return std::nullopt;
}
}  // namespace

int Main(int argc, char** argv, const Game& game) {
    Options o;
    // No command line (the page, a launcher): every default, without building the parser.
    if (argc > 1)
        if (auto rc = ParseCommandLine(argc, argv, o)) return *rc;
    return Run(o, game);
}

namespace {

// Opens the preferences and takes their run lock; an exit code when the run ends here (the
// caller takes down what was started).
std::optional<int> OpenPrefs(const Options& o, TempFolder& tempPrefs) {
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
    if (prefsPath.empty()) {
        prefs::Global().Open("");
        prefs::TellUnkept(prefs::Unkept::ThisDevice,
                          "no data folder to keep the preferences in (neither XDG_DATA_HOME nor "
                          "HOME is set)");
        return std::nullopt;
    }
    // A link is followed first: the lock and the saves are the real file's.
    prefsPath = prefs::ResolvePath(prefsPath);
    const auto folder = named ? prefs::Store::Folder::MustExist : prefs::Store::Folder::Create;
    std::string refused = prefs::CheckPath(prefsPath, folder);
    std::string unlocked;
    if (refused.empty()) {
        if (auto why = g_prefsLock.Take(prefsPath); !why.empty()) {
            if (g_prefsLock.Busy()) {
                std::cerr << "stitchwell: " << why
                          << "; close it first, or give this copy its own --prefs FILE\n";
                return 1;
            }
            // No lock, no saves: two copies in memory cannot overwrite each other.
            unlocked = why;
        }
        refused = prefs::Global().Open(prefsPath, folder);
    }
    if (!refused.empty()) {
        std::cerr << "stitchwell: " << (named ? "--prefs: " : "preferences: ") << refused << "\n";
        return named ? 2 : 1;
    }
    auto& store = prefs::Global();
    if (!unlocked.empty() && store.NotSaving().empty()) store.StopSaving(unlocked);
    if (!store.NotSaving().empty()) prefs::TellUnkept(prefs::Unkept::ThisDevice, store.NotSaving());
    return std::nullopt;
}

// Loads the scene of the objects that live for the whole run beside the active one and keeps
// them across scenes; an error or "".
std::string LoadResident(const std::string& resident) {
    auto& w = World::Get();
    const int active = w.activeScene();
    // Active while it loads, so that what its hooks create belongs to it, and is kept with it.
    w.SetActiveScene(0);
    std::string err = scenes::LoadNow(resident, scenes::LoadMode::Additive);
    const int loaded = w.activeScene();
    w.SetActiveScene(active);
    if (!err.empty()) return err;
    // Its objects outlive the first scene's load even before their own start hooks ran (the
    // notification reminder marks itself only when it starts); the scene itself, emptied, goes.
    if (const SceneInfo* r = w.Scene(loaded)) {
        const std::vector<Node*> roots = r->roots;
        for (Node* n : roots) KeepAcrossScenes(n);
    }
    w.UnloadScene(loaded);
    w.SetActiveScene(active);
    return {};
}

// Takes down what start-up has begun when it stops on the way, whichever way that is; a start
// that reaches the first scene dismisses it and ShutDown does the same at the end of the run.
class StartUndo {
  public:
    StartUndo() = default;  // made once SDL has started
    StartUndo(const StartUndo&) = delete;
    StartUndo& operator=(const StartUndo&) = delete;
    ~StartUndo() {
        if (kept_) return;
        if (installed_) modules::Shutdown();
        World::Reset();
        g_run.renderer.reset();
        g_prefsLock.Release();
        SDL_Quit();
    }
    void Installed() { installed_ = true; }
    void Keep() { kept_ = true; }

  private:
    bool installed_ = false;
    bool kept_ = false;
};

// Start-up: log, assets, SDL, preferences, types, renderer, engine systems and the first scene.
// Returns an exit code when the run ends here (bad flags, a failed start, --check-scenes).
std::optional<int> StartUp(const Options& o, const Game& game, TempFolder& tempPrefs) {
    if (!o.log.empty() && !logcfg::SetFile(o.log)) {
        std::cerr << "stitchwell: cannot open the log file " << o.log << "\n";
        return 2;
    }
    assets::SetRoot(FindAssets(o.assets));
    for (auto& d : o.extraAssets) assets::AddRoot(d);
    // The page's files come in one package: none is added or removed while it runs.
    if (web::InPage()) assets::SetPackaged(true);
    // Before anything is opened or written: a mistyped scene leaves no trace.
    if (!o.checkScenes && !o.scene.empty() && !assets::Find(AssetKind::Scene, o.scene)) {
        std::vector<std::string> roots{assets::Root()};
        roots.insert(roots.end(), o.extraAssets.begin(), o.extraAssets.end());
        (void)scenes::LoadBuildList();  // for the names in their order; none is fine here
        std::cerr << "stitchwell: " << UnknownScene(o.scene, roots) << "\n";
        return 2;
    }
    web::OfferWholeScreen(game.wholeScreenButton);
    if (o.seed) random::Seed(*o.seed);
    main_queue::BindMainThread();
    KeepPixelBuffersLean();

    if (g_run.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Sound starts later and on its own: a machine without it still plays.
    if (!g_run.headless && NoDisplaySession()) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "stitchwell: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    StartUndo undo;
    if (!g_run.headless && NoDisplay()) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }

    // Preferences: a scenario never touches a player's data, and the scene check reads scene
    // files only (it runs beside a game that holds the preferences).
    if (!o.checkScenes && !o.checkTexts) {
        if (auto rc = OpenPrefs(o, tempPrefs)) return rc;
        web::HearStorage();
    }

    if (!o.checkScenes && !o.checkTexts)
        if (auto rc = ChooseLanguage(o)) return rc;

    modules::RegisterTypes();
    if (game.registerTypes) game.registerTypes();
    if (!registry::Problems().empty()) {
        std::cerr << "stitchwell: " << registry::Problems().front() << "\n";
        return 1;
    }
    if (auto err = scenes::LoadBuildList(); !err.empty()) {
        // A named start scene can run without the list (fixtures); the game cannot.
        std::cerr << "stitchwell: " << err << "\n";
        if (o.scene.empty()) return 1;
    }
    if (o.checkScenes || o.checkTexts) {
        int rc = o.checkScenes ? CheckScenes() : 0;
        if (rc == 0 && o.checkTexts) rc = CheckTextFit();
        return rc;
    }

    render::RendererOptions ro;
    ro.offscreen = g_run.headless;
    // A headless run's frames are checked as drawn: no drafts in them.
    if (g_run.headless) ro.draftFirstPictures = false;
    ro.width = render::kReferenceWidth;
    ro.height = render::kReferenceHeight;
    if (!g_run.headless) {
        ro.width = o.windowWidth;
        ro.height = o.windowHeight;
        if (ro.width <= 0 || ro.height <= 0) FitWindowToScreen(ro.width, ro.height);
    }
    ro.fullscreen = o.fullscreen && !g_run.headless;
    ro.backend = render::ParseBackend(o.renderer).value_or(render::Backend::Auto);
    g_run.renderer = render::Renderer::Create(ro);
    if (!g_run.renderer && !g_run.headless) {
        std::cerr << "stitchwell: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    if (!g_run.headless) DressWindow(g_run.renderer->Window());

    auto& world = World::Get();
    modules::Install(modules::Setup{g_run.headless, o.ads, g_run.renderer.get()});
    undo.Installed();
    web::WatchPage();
    world.AddSystem(Phase::Draw, [] {
        if (g_run.drawThisFrame) FrameDraw();
    });
    world.AddSystem(Phase::PostGui, [] {
        if (g_run.drawThisFrame && g_run.renderer) g_run.renderer->EndFrame();
    });
    world.AddSystem(Phase::EndOfFrame, [] {
        const bool changed = prefs::Global().Dirty();
        if (prefs::Global().Flush() && changed) web::PrefsSaved();
    });

    std::string first =
        o.scene.empty() ? (scenes::BuildList().empty() ? "" : scenes::BuildList()[0]) : o.scene;
    // What lives for the whole run (exit panel, sound, loading screen, ads) comes first, so a
    // run started in any of the game's scenes has it. A scene outside the build list (a test
    // fixture) is a world of its own and brings what it needs. A window opened on the start-up
    // scene (the game as a player starts it) shows its first frame before: that scene needs
    // none of it, and its first frame comes without the run-long objects' files, hooks and
    // services (the page compiles each function the first time it runs).
    if (const auto& resident = scenes::ResidentScene();
        !resident.empty() && resident != first && scenes::BuildIndexOf(first) >= 0) {
        if (!g_run.headless && o.scene.empty()) {
            g_run.residentLater = resident;
        } else if (auto err = LoadResident(resident); !err.empty()) {
            std::cerr << "stitchwell: " << err << "\n";
            return 1;
        }
    }
    if (auto err = scenes::LoadNow(first); !err.empty()) {
        std::cerr << "stitchwell: " << err << "\n";
        return 1;
    }
    // A window's first frame finds the scene's pictures rasterised together on the workers
    // rather than one after another as it draws them.
    if (!g_run.headless && render::kPicturesAhead)
        g_run.renderer->EnterPictures(scenes::PicturesOf(first));
    undo.Keep();  // the run goes on, and ShutDown takes it down
    return std::nullopt;
}

int DriveScenario(const std::string& script) {
    auto out = scenario::RunFile(script);
    if (out.passed) {
        std::cout << "scenario passed: " << script << " (" << out.checks << " checks)" << std::endl;
        return 0;
    }
    std::cout << "scenario failed: " << (out.file.empty() ? script : out.file) << ":" << out.line
              << ": " << out.reason << std::endl;
    return 1;
}

// The fixed step, as fast as it goes; frames < 0 runs until something asks to quit.
void DriveHeadless(long frames) {
    for (long f = 0; (frames < 0 || f < frames) && !Stopping(); ++f) StepHeadless();
}

// Real time in a window: events, pause while the window is away, one frame per 1/60 s at most.
struct WindowLoop {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    bool paused = false;
    long frames = 0;
    long maxFrames = -1;
    bool soundOpen = false;
    std::function<bool()> keepScreenOn;
};

// One turn of the window's loop; false once the game should end.
bool WindowFrame(WindowLoop& s) {
    if (Stopping() || (s.maxFrames >= 0 && s.frames >= s.maxFrames)) return false;
    // The objects that live for the whole run, when the first frame came without them: in the
    // turn after it.
    if (s.frames > 0 && !g_run.residentLater.empty()) {
        const std::string resident = std::move(g_run.residentLater);
        g_run.residentLater.clear();
        if (auto err = LoadResident(resident); !err.empty())
            LogError("App", "LoadResident", err);
    }
    // The sound device opens once the first frame is on screen, in the second turn after it
    // (the first may load the run-long objects), so the player never waits for it; what was
    // asked to play meanwhile starts now.
    if (s.frames > 1 && !s.soundOpen) {
        s.soundOpen = true;
        OpenSound();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) g_run.quit = true;
        if (e.type == SDL_WINDOWEVENT) {
            auto ev = e.window.event;
            if (ev == SDL_WINDOWEVENT_MINIMIZED || ev == SDL_WINDOWEVENT_FOCUS_LOST)
                s.paused = true;
            if (ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_FOCUS_GAINED)
                s.paused = false;
            // The window's pixels were lost or moved: the next frame is drawn whole, even if
            // nothing in the game changed.
            if (ev == SDL_WINDOWEVENT_EXPOSED || ev == SDL_WINDOWEVENT_SHOWN ||
                ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_SIZE_CHANGED)
                g_run.renderer->Invalidate();
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            g_run.renderer->ToggleFullscreen();
        audio::Mixer::Get().HandleEvent(e);
        modules::HandleEvent(e);
    }
    auto now = WindowLoop::Clock::now();
    double dt = std::chrono::duration<double>(now - s.last).count();
    s.last = now;
    if (s.paused || web::DrawingLost(*g_run.renderer)) {
        // Game time stands still while the window is away or nothing can show.
        web::KeepScreenOn(false);
        s.last = WindowLoop::Clock::now();
        return true;
    }
    // From the second frame: the first shows the start-up scene without asking the game (its
    // hook reads the patients' roster).
    web::KeepScreenOn(s.frames > 0 && s.keepScreenOn && s.keepScreenOn());
    web::FitWindowToPage(*g_run.renderer);
    web::WatchWholeScreenButton();
    g_run.drawThisFrame = true;
    World::Get().Step(std::min(dt, 0.25));
    web::FrameShown();
    ++s.frames;
    return true;
}

void DriveWindow(long maxFrames, const Game& game) {
    static WindowLoop loop;
    loop = WindowLoop{};
    loop.maxFrames = maxFrames;
    if (web::InPage()) loop.keepScreenOn = game.keepScreenOn;  // a desktop's screen is its own
#ifdef __EMSCRIPTEN__
    // The browser calls the frame; this call does not return.
    emscripten_set_main_loop_arg(
        [](void* s) {
            if (WindowFrame(*static_cast<WindowLoop*>(s))) return;
            emscripten_cancel_main_loop();
            web::RunEnded();
        },
        &loop, 0, 1);
#else
    FramePacer pacer(std::chrono::microseconds(16667));
    pacer.Start(FramePacer::Clock::now());
    while (true) {
        if (!WindowFrame(loop)) break;
        if (loop.paused) {
            SDL_Delay(50);
            pacer.Start(FramePacer::Clock::now());
            continue;
        }
        std::this_thread::sleep_for(pacer.WaitAfterFrame(FramePacer::Clock::now()));
    }
#endif
    audio::Mixer::Get().CloseDevice();
}

// False when changes could not be saved: the run then ends with an error.
bool ShutDown() {
    modules::Shutdown();
    World::Reset();
    auto& store = prefs::Global();
    const bool saved = store.Flush();
    if (!saved)
        std::cerr << "stitchwell: not saved: " << store.Pending() << " could not be written to "
                  << store.Path() << " (" << store.LastError() << ")\n";
    g_prefsLock.Release();
    g_run.renderer.reset();
    SDL_Quit();
    logcfg::SetFile("");
    return saved;
}

}  // namespace

int Run(const Options& options, const Game& game) {
    Options o = options;
    if (!o.script.empty()) o.headless = true;
    g_run = RunState{};
    ForgetQuitRequest();
    prefs::ForgetUnkept();
    g_run.headless = o.headless || o.checkScenes || o.checkTexts;
    TempFolder tempPrefs;
    // A scenario is short and ends by itself; Ctrl+C ends it the ordinary way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, o.script.empty() ? "0" : "1");
    std::optional<StopSignals> stopSignals;
    if (o.script.empty()) stopSignals.emplace();
    if (auto rc = StartUp(o, game, tempPrefs)) return *rc;

    int rc = 0;
    if (!o.script.empty())
        rc = DriveScenario(o.script);
    else if (g_run.headless)
        DriveHeadless(o.frames);
    else
        DriveWindow(o.frames, game);
    if (g_stopSignal) Log(g_stopSignal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM");
    if (!ShutDown() && rc == 0) rc = 1;
    return rc;
}

}  // namespace sw::app
