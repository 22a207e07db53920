// Registers the ad handlers and the ad glue with the engine; the app calls it once at start-up,
// before the first scene is read.
#pragma once

void RegisterAdTypes();
