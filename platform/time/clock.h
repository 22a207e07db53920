// Game time. Scaled time and frame duration follow the time scale; real (unscaled) time does
// not. The frame loop advances the clock once per frame.
#pragma once

namespace sw::time {

double Time();              // seconds of scaled game time since start-up
float DeltaTime();          // scaled duration of the current frame
double UnscaledTime();      // real seconds since start-up
float UnscaledDeltaTime();  // real duration of the current frame
float TimeScale();
void SetTimeScale(float s);  // 0 pauses game time
// Game time stands still while paused, whatever the time scale (which is kept): a full-screen
// ad covers the game. Pausing in a frame's Input phase, before any behaviour has run, takes
// that frame's game time back too, so the frame that finds the ad on screen moves nothing.
void SetPaused(bool paused);
bool Paused();
long FrameCount();

// Frame loop only: starts a new frame that lasted `realSeconds`.
void Advance(double realSeconds);
// Tests: back to zero.
void Reset();

}  // namespace sw::time
