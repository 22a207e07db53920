/*
 * Forwards scene changes, asked for by name, to the hub's loading-screen handler: directly, behind
 * a loading screen, or behind one with an ad. The handler is fetched on the first request and
 * kept. A timed behaviour takes the same path by calling LoadLevel on the SwitchScene beside it.
 */
#include "framework/loading/scene_switch.h"

#include "framework/tarnvale_manager.h"
#include "platform/core/object.h"
#include "platform/reflect/registry.h"

namespace Tarnvale::HouseAds::Api {

LoadingScreen::Api::ILoadingScreenHandler& SwitchScene::Handler() {
    // Kept after the first call, so a handler set on TarnvaleManager later does not reach a
    // SwitchScene that has already loaded something.
    if (!_loadingScreenHandler) _loadingScreenHandler = TarnvaleManager::LoadingScreenHandler();
    return *_loadingScreenHandler;
}

void SwitchScene::LoadLevel(const std::string& levelName) {
    Handler().LoadSceneWithoutLoadingScreen(levelName);
}

void SwitchScene::LoadLevelWithLoadingScreen(const std::string& levelName) {
    Handler().LoadSceneAndShowLoadingScreen(levelName, false);
}

void SwitchScene::LoadLevelWithLoadingScreenAndAd(const std::string& levelName) {
    Handler().LoadSceneAndShowLoadingScreen(levelName, true);
}

void SwitchScene::RegisterType() {
    sw::Register<SwitchScene>("SwitchScene", [](auto& t) {
        t.Method("LoadLevel", &SwitchScene::LoadLevel);
        t.Method("LoadLevelWithLoadingScreen", &SwitchScene::LoadLevelWithLoadingScreen);
        t.Method("LoadLevelWithLoadingScreenAndAd", &SwitchScene::LoadLevelWithLoadingScreenAndAd);
    });
}

void AutomaticSceneSwitch::OnStart() {
    StartRoutine(SwitchAfterWait());
}

sw::Routine AutomaticSceneSwitch::SwitchAfterWait() {
    co_await sw::WaitSeconds{_waitTime};
    // Looked up only after the wait, so a SwitchScene added to the object in the meantime is still
    // found.
    if (!_switchScene) _switchScene.Reset(node().Get<SwitchScene>());
    if (_switchScene) _switchScene->LoadLevel(_levelToLoad);
}

void AutomaticSceneSwitch::RegisterType() {
    sw::Register<AutomaticSceneSwitch>("AutomaticSceneSwitch", [](auto& t) {
        t.Field("_waitTime", &AutomaticSceneSwitch::_waitTime);
        t.Field("_levelToLoad", &AutomaticSceneSwitch::_levelToLoad);
    });
}

}  // namespace Tarnvale::HouseAds::Api
