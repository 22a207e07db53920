// Scene changes from scene objects and button bindings, through the hub's loading-screen
// handler instead of the engine directly.
#pragma once
#include <memory>
#include <string>

#include "framework/loading/loading.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace Tarnvale::HouseAds::Api {

class SwitchScene : public sw::Behaviour {
  public:
    static void RegisterType();

    void LoadLevel(const std::string& levelName);
    void LoadLevelWithLoadingScreen(const std::string& levelName);
    void LoadLevelWithLoadingScreenAndAd(const std::string& levelName);

  private:
    // The hub is built on the first call, not when the scene loads.
    LoadingScreen::Api::ILoadingScreenHandler& Handler();

    std::shared_ptr<LoadingScreen::Api::ILoadingScreenHandler> _loadingScreenHandler;
};

// Waits _waitTime seconds of game time after its scene starts, then loads _levelToLoad through
// the SwitchScene on its own object; without one it does nothing.
class AutomaticSceneSwitch : public sw::Behaviour {
  public:
    static void RegisterType();

  protected:
    void OnStart() override;

  private:
    sw::Routine SwitchAfterWait();

    float _waitTime = 1;
    std::string _levelToLoad = "Home";
    sw::Ref<SwitchScene> _switchScene;
};

}  // namespace Tarnvale::HouseAds::Api
