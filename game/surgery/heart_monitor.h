// The patient monitor of the operation room and the level scenes: minutes and blood pressure
// count down once a second, and when either runs out the patient is lost. Beside it the
// feedback marks that move the blood pressure and the help panel switcher.
#pragma once
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

class SettingsManager;
namespace sw::ui {
class Text;
}
namespace sw::anim {
class Animator;
}

class HeartMonitor : public sw::Behaviour {
  public:
    static void RegisterType();

    // The two ticks, run every second by name.
    void updateBp();
    void updateTime();

    sw::Ref<sw::ui::Text> TimeTxt;
    sw::Ref<sw::ui::Text> BpTxt;
    sw::Ref<sw::anim::Animator> Heart;
    ObjectRef BpPanel;
    std::vector<sw::Sprite> BpPanelSpr;  // normal, low, critical
    int min = 4;
    int sec = 59;
    int bpRate = 180;
    std::vector<sw::Binding> PatientDead;
    bool isFreezed = false;

  protected:
    void OnStart() override;

  private:
    friend void RegisterMonitorState();
    void ShowTime();
    void ShowBp();
    void PatientDies();

    sw::Ref<SettingsManager> settingsMngr;
};

class GoodBad : public sw::Behaviour {
  public:
    static void RegisterType();
    void addGood();
    void addBad();

    sw::Ref<HeartMonitor> heart;
    ObjectRef good;
    ObjectRef bad;
    ObjectRef panel;

  protected:
    void OnStart() override;

  private:
    void Fly(sw::Node* mark, const char* hide);
    void hideGood();
    void hideBad();
};

class HelpControl : public sw::Behaviour {
  public:
    static void RegisterType();
    void changePanel(int n);

    ObjectRefs panels;

  protected:
    void OnStart() override;
};

// Scenario state "monitor.min", "monitor.sec" and "monitor.bpRate": the running monitor of the
// active scene, read and set while it ticks (a patient brought to the edge at a chosen moment).
void RegisterMonitorState();
