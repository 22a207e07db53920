#include "platform/app/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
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
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect.h"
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

// The page's goodbye, in the player's language.
EM_JS(void, SeeYouSoon, (const char* goodbye, const char* playAgain), {
    if (Module.swSeeYouSoon) Module.swSeeYouSoon(UTF8ToString(goodbye), UTF8ToString(playAgain));
});

void RunEnded() {
    audio::Mixer::Get().SetSilenced(true);
    prefs::Global().Flush();
    PrefsSaved();
    SeeYouSoon(texts::Get("page.see_you_soon").c_str(), texts::Get("page.play_again").c_str());
}

void FitWindowToPage(render::Renderer& renderer) {
    SDL_Window* window = renderer.Window();
    if (!window) return;
    // What the page shows of the canvas (screen.js keeps it to the visible part of the page).
    const int w = EM_ASM_INT({ return Math.round(Module.swPageWidth || window.innerWidth); });
    const int h = EM_ASM_INT({ return Math.round(Module.swPageHeight || window.innerHeight); });
    int have = 0, haveH = 0;
    SDL_GetWindowSize(window, &have, &haveH);
    if (w > 0 && h > 0 && (w != have || h != haveH)) SDL_SetWindowSize(window, w, h);
}

namespace {
std::string g_wholeScreenButton;
}

void OfferWholeScreen(std::string button) {
    g_wholeScreenButton = std::move(button);
}

void WatchWholeScreenButton() {
    static std::string scene;
    if (g_wholeScreenButton.empty()) return;
    std::string now = scenes::ActiveName();
    if (now == scene) return;
    scene = std::move(now);
    Node* n = World::Get().FindAny(g_wholeScreenButton);
    if (auto* button = n ? n->Get<ui::Button>() : nullptr)
        // Inside the tap's own moment, which a browser asks for before it gives the screen.
        button->AddListener([] {
            EM_ASM({
                if (Module.swWholeScreen) Module.swWholeScreen();
            });
        });
}

void KeepScreenOn(bool on) {
    static bool asked = false;
    on = on && !g_away;  // upright or hidden, the game holds still: the screen may sleep
    if (on == asked) return;
    asked = on;
    if (on)
        EM_ASM({
            if (Module.swScreenOn) Module.swScreenOn(true);
        });
    else
        EM_ASM({
            if (Module.swScreenOn) Module.swScreenOn(false);
        });
}

bool DrawingLost(render::Renderer& renderer) {
    // screen.js: 1 while the context is lost, 2 once it is given back.
    const int state = EM_ASM_INT({ return Module.swDrawing | 0; });
    if (state == 1) return true;
    if (state == 2) {
        EM_ASM({ Module.swDrawing = 0; });
        renderer.RemakeDrawing();
    }
    return false;
}

void PrefsSaved() {
    EM_ASM({
        if (Module.swSyncPrefs) Module.swSyncPrefs();
    });
}

void HearStorage() {
    EM_ASM({
        if (Module.swStorageTell) Module.swStorageTell();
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

namespace {
// The game draws in device pixels; the page speaks CSS pixels (the window's size).
float CssPerPixel() {
    float k = 1;
    if (auto* r = sw::app::CurrentRenderer(); r && r->Window()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(r->Window(), &w, &h);
        const int pw = r->GetViewport().windowWidth;
        if (w > 0 && pw > 0) k = static_cast<float>(w) / static_cast<float>(pw);
    }
    return k;
}
}  // namespace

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
            const float k = CssPerPixel();
            at = std::to_string(p->x * k) + "," + std::to_string(p->y * k);
        }
    return at.c_str();
}

// "LEFT,TOP,RIGHT,BOTTOM": where an object's rectangle is in the page, in CSS pixels; "" when
// there is no such object or it is off.
EMSCRIPTEN_KEEPALIVE const char* sw_web_box_of(const char* object) {
    static std::string box;
    box.clear();
    sw::Node* n = sw::World::Get().FindAny(object);
    sw::ui::LocalRect r;
    if (!n || !n->onInTree() || !sw::ui::RectOf(*n, r)) return box.c_str();
    const float k = CssPerPixel();
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (sw::Vec2 c : {r.min, r.max, sw::Vec2{r.min.x, r.max.y}, sw::Vec2{r.max.x, r.min.y}}) {
        sw::Vec2 p = sw::ui::WorldToScreen(n->place().ToWorld({c.x, c.y, 0}));
        left = std::min(left, p.x * k);
        right = std::max(right, p.x * k);
        top = std::min(top, p.y * k);
        bottom = std::max(bottom, p.y * k);
    }
    box = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
          std::to_string(bottom);
    return box.c_str();
}

// Where the preferences are kept.
EMSCRIPTEN_KEEPALIVE const char* sw_web_prefs_path() {
    return sw::prefs::Global().Path().c_str();
}

// The page's storage cannot keep the saves (see HearStorage); `otherTab` when another tab owns
// them.
EMSCRIPTEN_KEEPALIVE void sw_web_saves_lost(int otherTab, const char* detail) {
    sw::prefs::TellUnkept(otherTab ? sw::prefs::Unkept::OtherTab : sw::prefs::Unkept::Browser,
                          detail ? detail : "");
}
}

#else

namespace sw::app::web {
void FitWindowToPage(render::Renderer&) {}
void OfferWholeScreen(std::string) {}
void WatchWholeScreenButton() {}
bool DrawingLost(render::Renderer&) {
    return false;
}
void KeepScreenOn(bool) {}
void PrefsSaved() {}
void HearStorage() {}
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
