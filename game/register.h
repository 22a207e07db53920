// Registers every component type of the game with its fields and operations, and the shared
// state that scenarios read and write.
#pragma once

void RegisterGameTypes();
