#include "platform/app/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/app/app.h"
#include "platform/audio/mixer.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/texts.h"

namespace sw::app::web {

namespace {

constexpr const char* kAway = "page out of sight";
bool g_away = false;
bool g_cameBack = false;  // let go of the hold in the next frame's Input phase

}  // namespace

// Away, at once: a hidden tab runs no frames, yet its sound would play on. Back, the hold is
// let go only after the first frame, whose long real duration must add no game time.
static void SetAway(bool away) {
    if (away == g_away) return;
    g_away = away;
    audio::Mixer::Get().SetSilenced(away);
    if (away) {
        g_cameBack = false;
        time::Hold(kAway, true);
    } else {
        g_cameBack = true;
    }
}

void WatchPage() {
    World::Get().AddSystem(Phase::Input, [] {
        if (!g_cameBack) return;
        g_cameBack = false;
        time::Hold(kAway, false);
    });
    EM_ASM({
        if (typeof document === 'undefined') return;  // node: no page
        var upright = window.matchMedia ? matchMedia('(orientation: portrait)') : null;
        var check = function() {
            Module._sw_web_away(document.hidden || (upright && upright.matches) ? 1 : 0);
        };
        document.addEventListener('visibilitychange', check);
        window.addEventListener('resize', check);
        if (upright && upright.addEventListener) upright.addEventListener('change', check);
        check();
    });
}

void RunEnded() {
    audio::Mixer::Get().SetSilenced(true);
    prefs::Global().Flush();
    PrefsSaved();
    // The goodbye's words in the player's language.
    EM_ASM({
        if (Module.swSeeYouSoon) Module.swSeeYouSoon(UTF8ToString($0), UTF8ToString($1));
    }, texts::Get("page.see_you_soon").c_str(), texts::Get("page.play_again").c_str());
}

void FitWindowToPage(render::Renderer& renderer) {
    SDL_Window* window = renderer.Window();
    if (!window) return;
    const int w = EM_ASM_INT({ return window.innerWidth; });
    const int h = EM_ASM_INT({ return window.innerHeight; });
    int have = 0, haveH = 0;
    SDL_GetWindowSize(window, &have, &haveH);
    if (w > 0 && h > 0 && (w != have || h != haveH)) SDL_SetWindowSize(window, w, h);
}

void PrefsSaved() {
    EM_ASM({
        if (Module.swSyncPrefs) Module.swSyncPrefs();
    });
}

bool InPage() {
    return EM_ASM_INT({ return typeof window !== 'undefined'; }) != 0;
}

std::vector<std::string> BrowserLanguages() {
    if (!InPage()) return {};
    const char* list = emscripten_run_script_string(
        "(navigator.languages && navigator.languages.length ? navigator.languages"
        " : [navigator.language || '']).join(',')");
    std::vector<std::string> tags;
    std::string all = list ? list : "";
    for (std::size_t at = 0; at <= all.size();) {
        std::size_t comma = all.find(',', at);
        if (comma == std::string::npos) comma = all.size();
        if (comma > at) tags.push_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return tags;
}

void FrameShown() {
    static bool first = true;
    if (!first) return;
    first = false;
    EM_ASM({
        Module.swFirstFrame = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}

}  // namespace sw::app::web

// Called from the page's script (and its tests) by name.
extern "C" {

// The phone's back gesture: the same as the back key.
EMSCRIPTEN_KEEPALIVE void sw_web_back() {
    sw::input::KeyBack();
}

// The page went out of sight (1) or came back (0).
EMSCRIPTEN_KEEPALIVE void sw_web_away(int away) {
    sw::app::web::SetAway(away != 0);
}

// Seconds of game time since start-up (the page test sees the game hold still).
EMSCRIPTEN_KEEPALIVE double sw_web_game_time() {
    return sw::time::Time();
}

// A named game state as scenarios read it ("gate.answer"); "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* sw_web_state(const char* name) {
    static std::string value;
    value = sw::state::Get(name).value_or("");
    return value.c_str();
}

// The active scene's name.
EMSCRIPTEN_KEEPALIVE const char* sw_web_scene() {
    static std::string name;
    name = sw::scenes::ActiveName();
    return name.c_str();
}

// "X,Y": where an object is in the page, in CSS pixels; "" when there is no such object.
EMSCRIPTEN_KEEPALIVE const char* sw_web_point_of(const char* object) {
    static std::string at;
    at.clear();
    auto& in = sw::app::ScenarioInput();
    if (sw::Node* n = sw::World::Get().FindAny(object); n && in.objectOnScreen)
        if (auto p = in.objectOnScreen(*n)) {
            // The game draws in device pixels; the page speaks CSS pixels (the window's size).
            float k = 1;
            if (auto* r = sw::app::CurrentRenderer(); r && r->Window()) {
                int w = 0, h = 0, pw = 0, ph = 0;
                SDL_GetWindowSize(r->Window(), &w, &h);
                SDL_GetRendererOutputSize(SDL_GetRenderer(r->Window()), &pw, &ph);
                if (w > 0 && pw > 0) k = static_cast<float>(w) / static_cast<float>(pw);
            }
            at = std::to_string(p->x * k) + "," + std::to_string(p->y * k);
        }
    return at.c_str();
}

// Where the preferences are kept.
EMSCRIPTEN_KEEPALIVE const char* sw_web_prefs_path() {
    return sw::prefs::Global().Path().c_str();
}
}

#else

namespace sw::app::web {
void FitWindowToPage(render::Renderer&) {}
void PrefsSaved() {}
bool InPage() {
    return false;
}
std::vector<std::string> BrowserLanguages() {
    return {};
}
void FrameShown() {}
void WatchPage() {}
void RunEnded() {}
}  // namespace sw::app::web

#endif
