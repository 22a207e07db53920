// Two flow behaviours beside the scene controllers: a button-bound scene loader with a click
// sound, and the persistent exit confirmation that the back key opens.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

class SettingsManager;

// Sits on the object of a SettingsManager (the scene's "SettingPanel"), whose click it plays.
class SwitchSceneCS : public sw::Behaviour {
  public:
    static void RegisterType();
    void LoadLevel(const std::string& str);
    void LoadCurrentScene();
    void LoadScene();

  protected:
    void OnStart() override;

  private:
    sw::Ref<SettingsManager> settingMngr;
    std::string levelName;
};

// Its object carries the tag "GameController"; one panel lives for the whole run.
class ExitPanel : public sw::Behaviour {
  public:
    static void RegisterType();
    void PanelIn();
    void ClosePanel();
    void ExitApplication();

    sw::Ref<sw::Node> Panel;
    sw::Ref<sw::Node> BlockPanel;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    bool isPanelIn = false;
};
