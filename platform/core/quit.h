// The game asking for the run to end (the exit panel's door out). The frame loop reads the
// request and ends after the frame it was made in; a new run starts without one.
#pragma once

namespace sw {

void RequestQuit();
bool QuitRequested();
void ForgetQuitRequest();

}  // namespace sw
