// The game's ads: requests and shows banners, interstitials and rewarded videos through the ads
// SDK, logs every SDK event, and can draw a debug panel. Lives for the whole run and publishes
// itself as Instance for the banner placement, the rewarded-video glue and the loading screen.
// SDK events are handled on the main thread (see Mediation::Relay).
#pragma once
#include <string>

#include "framework/ads/mediation/mediation_handler.h"
#include "platform/core/handle.h"

class Drovan_MediationHandler : public Mediation::Handler {
  public:
    static void RegisterType();

    static sw::Ref<Drovan_MediationHandler> Instance;
    static void OutputMessage(std::string message);

    bool ShowTestSuite = true;
    using Handler::Android_Banner_id;
    using Handler::bannerView;
    using Handler::interstitial;

    // "BOTTOM" places it at the bottom; anything else at the top.
    void RequestBanner(const std::string& position);
    using Handler::DestroyBanner;
    using Handler::RequestInterstitial;

    void HandleInterstitialFailedToLoad(const std::string& message) override;

  protected:
    void OnCreate() override;
    void OnDebugGui() override;
    sw::mobileads::AdRequest CreateAdRequest() const override;
    // A full-screen ad takes the banner away; the next scene's banner placement asks anew.
    void BeforeShow() override { DestroyBanner(); }

  private:
    static std::string outputMessage;
    int InterstitialFailedToLoadChecker = 0;
};
