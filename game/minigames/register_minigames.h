// Registers the activity scenes' behaviours: the room, the activity kit and the games.
#pragma once

void RegisterMinigameTypes();
