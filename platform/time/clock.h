// Game time. Scaled time and frame duration follow the time scale; real (unscaled) time does
// not. The frame loop advances the clock once per frame.
#pragma once
#include <string_view>

namespace sw::time {

double Time();              // seconds of scaled game time since start-up
float DeltaTime();          // scaled duration of the current frame
double UnscaledTime();      // real seconds since start-up
float UnscaledDeltaTime();  // real duration of the current frame
float TimeScale();
void SetTimeScale(float s);  // 0 pauses game time
// Game time stands still while anything holds it, whatever the time scale (which is kept): a
// full-screen ad covering the game, a dialog asking something, the page out of sight. Each
// holder says who it is; the time runs again once the last one lets go. The first hold taken
// in a frame's Input phase, before any behaviour has run, takes that frame's game time back too,
// so the frame that finds the game covered moves nothing.
void Hold(std::string_view who, bool held);
bool Paused();
long FrameCount();

// Frame loop only: starts a new frame that lasted `realSeconds`.
void Advance(double realSeconds);
// Tests: back to zero.
void Reset();

}  // namespace sw::time
