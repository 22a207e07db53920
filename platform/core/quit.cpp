#include "platform/core/quit.h"

namespace sw {

namespace {
bool g_quit = false;  // main thread only, as the world is
}  // namespace

void RequestQuit() {
    g_quit = true;
}

bool QuitRequested() {
    return g_quit;
}

void ForgetQuitRequest() {
    g_quit = false;
}

}  // namespace sw
