// A test label for rewarded videos: shows their status text, set by scene controls.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/graphics.h"

class TestCode_RequestVideoReward : public sw::Behaviour {
  public:
    static void RegisterType();

    static sw::Ref<TestCode_RequestVideoReward> Instance;

    sw::Ref<sw::ui::Text> RewardVideoText;

    void GiveReward();
    void GiveNoReward();

  protected:
    void OnCreate() override;
    void OnStart() override;
};
