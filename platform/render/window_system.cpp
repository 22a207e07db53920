#include "platform/render/window_system.h"

#include <SDL.h>
// The X headers define words such as None and Status: they stay inside this file.
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#define SW_ASK_X11 1
#endif

namespace sw::render {

std::optional<std::pair<int, int>> GrantedWindowSize(SDL_Window* window) {
#ifdef SW_ASK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // SDL has the X library loaded for its window already: it is asked, not linked in.
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                                unsigned*, unsigned*);
    static const GetGeometry getGeometry = [] {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<GetGeometry>(dlsym(lib, "XGetGeometry")) : nullptr;
    }();
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!getGeometry || !getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y,
                                     &w, &h, &border, &depth))
        return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace sw::render
