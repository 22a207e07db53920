#include "game/flow/register_flow.h"

#include "framework/loading/loading_screen.h"
#include "game/flow/language_choice.h"
#include "game/flow/navigation.h"
#include "game/flow/scene_controllers.h"

void RegisterFlowTypes() {
    HomeManager::RegisterType();
    MenuManager::RegisterType();
    InfoLevel::RegisterType();
    OperationTheatre::RegisterType();
    SuccessLevel::RegisterType();
    deadScene::RegisterType();
    SwitchSceneCS::RegisterType();
    ExitPanel::RegisterType();
    LanguageChoice::RegisterType();
    // The framework's own registration does not know the game's scenes need it.
    Tarnvale::LoadingScreen::Impl::LoadingScreen::RegisterType();
}
