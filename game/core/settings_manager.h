// The scene's settings panel ("SettingPanel"): every sound cue of the game scripts goes through
// it to the persistent audio object, plus the music and sound switches and the open/close
// control of its button group. SettingBtn is the stand-alone open/close control.
#pragma once
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

class AudioManager;
class FlowerParticle;

class SettingsManager : public sw::Behaviour {
  public:
    static void RegisterType();

    // Cues: each does nothing until the panel is linked to the audio object.
    void ChangeBGM(int n);
    void BtnClickSnd();
    void RevealSnd();
    void DropSnd();
    void FireSnd();
    void StopFire();
    void LevelFinishSnd();
    void PlayAtOnce(int n);
    void PlayAtOnce1(int n);
    void PlayParticleSnd(int n);
    void StopSounds();
    // Switch and panel handlers.
    void BGMControl(int n);
    void SoundControl(int n);
    void SettingsControl();
    // The padlock button: the grown-ups' settings, behind the gate.
    void GrownUps();

    ObjectRef settingsBtn;
    ObjectRef btnsMask;
    ObjectRef btns;
    ObjectRef bgmBtn;
    ObjectRef soundBtn;
    std::vector<sw::Sprite> btnSprs;  // music on, music off, sound on, sound off

  protected:
    void OnStart() override;

  private:
    AudioManager* Linked() const;
    void SettingBtnClickSnd();
    void GetAudioManager();
    void EnableSettingsBtn();
    void HideMask();

    float rotSpeed = 0;
    bool isSettingsOpen = false;
    bool isRotating = false;
    sw::Ref<FlowerParticle> flowerPart;
    sw::Ref<AudioManager> audioMngr;
};

class SettingBtn : public sw::Behaviour {
  public:
    static void RegisterType();
    void SettingsControl();

    ObjectRef settingsBtn;
    ObjectRef btnsMask;
    ObjectRef btns;

  protected:
    void OnFrame() override;

  private:
    void EnableSettingsBtn();
    void HideMask();

    float rotSpeed = 0;
    bool isSettingsOpen = false;
    bool isRotating = false;
};
