/*
 * Keeps a scaled and a real clock, both moved by Advance and read by the getters. Hold keeps a
 * list of names, and the scaled clock stands still while that list has entries. The time scale
 * isn't touched by a hold, so it applies again afterwards.
 */
#include "platform/time/clock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sw::time {

namespace {
double g_time = 0, g_unscaled = 0;
float g_dt = 0, g_udt = 0, g_scale = 1;
double g_frameScaled = 0;  // the game time the current frame added
std::vector<std::string>& Holders() {
    static std::vector<std::string> h;
    return h;
}
long g_frames = 0;
}  // namespace

double Time() {
    return g_time;
}
float DeltaTime() {
    return g_dt;
}
double UnscaledTime() {
    return g_unscaled;
}
float UnscaledDeltaTime() {
    return g_udt;
}
float TimeScale() {
    return g_scale;
}
void SetTimeScale(float s) {
    g_scale = std::max(0.f, s);
}
long FrameCount() {
    return g_frames;
}
bool Paused() {
    return !Holders().empty();
}

void Hold(std::string_view who, bool held) {
    auto& h = Holders();
    auto it = std::find(h.begin(), h.end(), who);
    if (!held) {
        if (it != h.end()) h.erase(it);
        return;
    }
    // A name is listed once however often it holds, so one release undoes repeated holds.
    if (it != h.end()) return;
    if (h.empty()) {
        // Zeroing the amount after taking it back keeps a release and new hold within the same
        // frame from subtracting it twice.
        g_time -= g_frameScaled;
        g_frameScaled = 0;
        g_dt = 0;
    }
    h.emplace_back(who);
}

void Advance(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, 0.25);  // a stall never jumps the game ahead
    g_udt = static_cast<float>(realSeconds);
    g_unscaled += realSeconds;
    // At scale 0.5, a 2 s stall is cut to 0.25 s and adds 0.125 s here.
    g_frameScaled = Paused() ? 0.0 : realSeconds * g_scale;
    g_dt = static_cast<float>(g_frameScaled);
    g_time += g_frameScaled;
    ++g_frames;
}

void Reset() {
    g_time = g_unscaled = 0;
    g_dt = g_udt = 0;
    g_scale = 1;
    g_frameScaled = 0;
    Holders().clear();
    g_frames = 0;
}

}  // namespace sw::time
