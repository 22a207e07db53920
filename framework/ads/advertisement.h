// The facade the service hub publishes: forwards every call to one shared handler.
#pragma once
#include <memory>
#include <string>

#include "framework/ads/ad_interfaces.h"

namespace Tarnvale::Ads::Api {

// Holds no ad state of its own, so code that wants ad events goes to the handler through
// AdHandler(), as AdHandlerDebugger does.
class TarnvaleAdvertisement : public IAdvertisement {
  public:
    explicit TarnvaleAdvertisement(std::shared_ptr<IAdHandler> adHandler);

    // Returns a shared owner, so a caller that keeps it also keeps the handler alive after the
    // facade is gone.
    std::shared_ptr<IAdHandler> AdHandler() const override { return _adHandler; }
    void ShowInterstitialAd(Action onClosed, Action onFailed) override;
    void ShowInterstitialAd(const std::string& tag, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(const std::string& tag, Action onSucces, Action onClosed,
                             Action onFailed) override;
    void ShowBannerAd() override;
    void HideBannerAd() override;
    void PreloadInterstitialAd() override;
    void PreloadRewardedVideoAd() override;

  private:
    // Const, so it can't be replaced later: the constructor's null check holds for every call.
    const std::shared_ptr<IAdHandler> _adHandler;
};

}  // namespace Tarnvale::Ads::Api
