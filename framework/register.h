// Registers every component type of the framework with the engine; the app calls it once at
// start-up, before the first scene is read.
#pragma once

namespace Tarnvale {
void RegisterFrameworkTypes();
}
