// The one audio object of the run (tag "Player"): every source and the three clip tables.
// The switches mute sources; they never stop them, so music continues where it is.
#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

class AudioManager : public sw::Behaviour {
  public:
    static void RegisterType();

    void ChangeBGM(int n);
    void PlayAtOnce(int n);
    void PlayAtOnce1(int n);
    void PlayBtnClickSnd(int n);
    void PlayParticle1Snd(int n);
    void PlayParticle2Snd(int n);
    void StopSounds();
    // n != 0 toggles; n == 0 only re-applies the mute flag. Returns whether it is audible.
    bool BGMControl(int n);
    bool SoundControl(int n);

    using Source = sw::Ref<sw::SoundSource>;
    Source bgmSrc, btnClickSrc, settingClickSrc, revealSrc, dropSrc, fireSrc, levelFinishSrc;
    Source particleSrc1, particleSrc2, specialSrc1, specialSrc2;
    std::vector<sw::AudioClipRef> BGMClips;
    std::vector<sw::AudioClipRef> clips;
    std::vector<sw::AudioClipRef> particleClips;
    int curBGMId = 0;

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    bool isBGMPlaying = false;
    bool isSoundPlaying = false;
};
