// The near twin of Drovan_MediationHandler: targeted requests, a banner always at the top, the
// next video loaded after one closes, no retries, and a debug panel that is always drawn.
// Nothing else in the game refers to it; it acts only where a scene holds it.
#pragma once
#include <string>

#include "framework/ads/mediation/mediation_handler.h"
#include "platform/core/handle.h"

class ChiefMediationHandler : public Mediation::Handler {
  public:
    static void RegisterType();

    static sw::Ref<ChiefMediationHandler> Instance;
    static void OutputMessage(std::string message);

    void HandleRewardBasedVideoClosed() override;

  protected:
    void OnCreate() override;
    void OnDebugGui() override;
    sw::mobileads::AdRequest CreateAdRequest() const override;

  private:
    void RequestBanner();
    void RequestNativeExpressAdView() {}  // native express ads are not offered

    static std::string outputMessage;
};
