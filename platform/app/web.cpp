#include "platform/app/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace sw::app::web {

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

void HearStorage() {
    EM_ASM({
        if (Module.swStorageTell) Module.swStorageTell();
    });
}

bool InPage() {
    return EM_ASM_INT({ return typeof window !== 'undefined'; }) != 0;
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
void PrefsSaved() {}
void HearStorage() {}
bool InPage() {
    return false;
}
void FrameShown() {}
}  // namespace sw::app::web

#endif
