// A scene's way to a rewarded video without code of its own: Watch() (bound to a button) shows
// one through VideoAdHandler and runs the onReward bindings once the player has earned it. With
// no video ready nothing is shown and one is requested for the next press, as for any caller.
#pragma once
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"

class RewardVideoButton : public sw::Behaviour {
  public:
    static void RegisterType();

    std::vector<sw::Binding> onReward;

    void Watch();
};
