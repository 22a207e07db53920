// Per-scene banner placement: when its scene starts, shows the banner at the top or bottom, or
// removes it. Menus have one; surgery and mini-game play screens remove it.
#pragma once
#include "framework/ads/ad_interfaces.h"
#include "platform/core/behaviour.h"

class BannerActivate : public sw::Behaviour {
  public:
    static void RegisterType();

    bool AdShow = true;
    BannerPosition position = BannerPosition::Bottom;

  protected:
    void OnStart() override;
};
