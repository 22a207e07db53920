/*
 * Makes the game's component types known in one call, group by group: core, patient monitor,
 * surgery levels, then scene flow and activities through their own modules. The shared state
 * entries are added last. A new core or surgery component needs its line here, while an activity
 * belongs in RegisterMinigameTypes.
 */
#include "game/register.h"

#include "game/core/audio_manager.h"
#include "game/core/common_manager.h"
#include "game/core/grown_ups.h"
#include "game/core/parent_gate.h"
#include "game/core/scene_behaviours.h"
#include "game/core/settings_manager.h"
#include "game/surgery/heart_monitor.h"
#include "game/surgery/hint_hand.h"
#include "game/surgery/level1.h"
#include "game/surgery/level2.h"
#include "game/surgery/level3.h"
#include "game/surgery/level4.h"
#include "game/surgery/level5.h"
// Scene flow (controllers and loading screen).
#include "game/flow/register_flow.h"
// Activity scenes.
#include "game/minigames/register_minigames.h"

void RegisterGameTypes() {
    // Game core.
    CommonManager::RegisterType();
    EyeBlinkControl::RegisterType();
    FlowerParticle::RegisterType();
    SortingLayerOrder::RegisterType();
    ObjManager::RegisterType();
    AudioManager::RegisterType();
    SettingsManager::RegisterType();
    SettingBtn::RegisterType();
    ParentGate::RegisterType();
    GrownUps::RegisterType();
    // Patient monitor and feedback.
    HeartMonitor::RegisterType();
    GoodBad::RegisterType();
    HelpControl::RegisterType();
    HintHand::RegisterType();
    // Surgery levels.
    Level1::RegisterType();
    Level2::RegisterType();
    Level3::RegisterType();
    Level4::RegisterType();
    Level5::RegisterType();

    // Scene flow and the activity scenes, each by its own module.
    RegisterFlowTypes();
    RegisterMinigameTypes();

    // These add named state rather than types. The monitor's entries look up their object on each
    // access, so no scene has to be loaded when they are registered.
    RegisterGameState();
    RegisterGateState();
    RegisterMonitorState();
}
