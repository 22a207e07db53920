// Preload an ad through the framework's advertisement facade when their scene starts.
#pragma once
#include "platform/core/behaviour.h"

class PreloadInterstitialAd : public sw::Behaviour {
  public:
    static void RegisterType();

  protected:
    void OnStart() override;
};

class PreloadRewardedVideoAd : public sw::Behaviour {
  public:
    static void RegisterType();

  protected:
    void OnStart() override;
};
