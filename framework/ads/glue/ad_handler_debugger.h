// Logs every event of the framework's ad handler, one line each, from when its scene starts.
#pragma once
#include "platform/core/behaviour.h"

namespace Tarnvale::Ads::Debugging {

class AdHandlerDebugger : public sw::Behaviour {
  public:
    static void RegisterType();

  protected:
    void OnStart() override;
};

}  // namespace Tarnvale::Ads::Debugging
