/*
 * Registers the activity behaviours one after another, some through the class's own RegisterType
 * and others through a function that stands for a whole module.
 */
#include "game/minigames/register_minigames.h"

#include "game/minigames/activity_scene.h"
#include "game/minigames/activity_steps.h"
#include "game/minigames/cleaning.h"
#include "game/minigames/donut_mixing.h"
#include "game/minigames/drag_and_drop.h"
#include "game/minigames/dressup.h"
#include "game/minigames/money.h"
#include "game/minigames/reward.h"

void RegisterMinigameTypes() {
    ActivitiesManager::RegisterType();
    ActivityScene::RegisterType();
    // Drag-and-drop family.
    DragAndDropManager::RegisterType();
    PlacedTwinPopup::RegisterType();
    DragAndDropWithToolManager::RegisterType();
    DragToolManager::RegisterType();
    SimpleDragManager::RegisterType();
    FeedingRounds::RegisterType();
    WhenShown::RegisterType();
    // For money and reward this function registers a single class; a further class of theirs can
    // be added there without touching this list.
    RegisterCleaningTypes();
    RegisterDressupTypes();
    RegisterDonutTypes();
    RegisterMoneyTypes();
    RegisterRewardTypes();
}
