#include "game/minigames/register_minigames.h"

#include "game/minigames/activity_scene.h"

void RegisterMinigameTypes() {
    ActivitiesManager::RegisterType();
    ActivityScene::RegisterType();
}
