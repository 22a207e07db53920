#include "platform/time/clock.h"

#include <algorithm>

namespace sw::time {

namespace {
double g_time = 0, g_unscaled = 0;
float g_dt = 0, g_udt = 0, g_scale = 1;
long g_frames = 0;
}  // namespace

double Time() { return g_time; }
float DeltaTime() { return g_dt; }
double UnscaledTime() { return g_unscaled; }
float UnscaledDeltaTime() { return g_udt; }
float TimeScale() { return g_scale; }
void SetTimeScale(float s) { g_scale = std::max(0.f, s); }
long FrameCount() { return g_frames; }

void Advance(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, 0.25);  // a stall never jumps the game ahead
    g_udt = static_cast<float>(realSeconds);
    g_unscaled += realSeconds;
    g_dt = static_cast<float>(realSeconds * g_scale);
    g_time += realSeconds * g_scale;
    ++g_frames;
}

void Reset() {
    g_time = g_unscaled = 0;
    g_dt = g_udt = 0;
    g_scale = 1;
    g_frames = 0;
}

}  // namespace sw::time
