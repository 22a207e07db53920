// Plays a scenario file against the running game, headless: each command advances frames or
// checks what the game shows. Stops at the first failure.
#pragma once
#include <string>

namespace sw::scenario {

struct Outcome {
    bool passed = false;
    int checks = 0;
    int line = 0;
    std::string file;  // the included file the line is in; empty for the scenario's own
    std::string reason;
};

// Runs the file; the game must already be started (its first scene loaded).
Outcome RunFile(const std::string& path);

}  // namespace sw::scenario
