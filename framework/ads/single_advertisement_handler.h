// The framework's ad handler over exactly one network, which it gets from the network factory.
// It turns the network's events into per-call callbacks, re-raises the first occurrence of
// each network event as its own, and retries failed loads a bounded number of times.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ads/ad_interfaces.h"

namespace Tarnvale::Ads::Impl {

class SingleAdvertisementHandler : public Api::IAdHandler, public Api::AdEventLists {
  public:
    // Most retry preloads per ad kind between two counter resets.
    static constexpr std::int32_t RetryTimes = 5;

    // Takes the factory as a shared handle so the handler factory can build it from its
    // argument list; the factory is used only here.
    explicit SingleAdvertisementHandler(const std::shared_ptr<Api::IAdNetworkFactory>& factory);
    ~SingleAdvertisementHandler() override;
    // The network's subscribers point back at this object.
    SingleAdvertisementHandler(const SingleAdvertisementHandler&) = delete;
    SingleAdvertisementHandler& operator=(const SingleAdvertisementHandler&) = delete;

    std::string Identifier() const override { return "Single"; }
    void ShowInterstitialAd(Action onClosed, Action onFailed) override;
    void ShowInterstitialAd(const std::string& tag, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(const std::string& tag, Action onSucces, Action onClosed,
                             Action onFailed) override;
    void ShowBannerAd() override;
    void HideBannerAd() override;
    void PreloadInterstitialAd() override;
    void PreloadRewardedVideoAd() override;

    // The empty tag loads through the network's untagged preload.
    void PreloadInterstitialAd(const std::string& tag);
    void PreloadRewardedVideoAd(const std::string& tag);

  private:
    void SubscribeBannerEvents();
    void SubscribeInterstitialEvents();
    void SubscribeRewardedVideoEvents();
    void UnSubscribeBannerEvents();
    void UnSubscribeInterstitialEvents();
    void UnSubscribeRewardedVideoEvents();

    // One network, seen through each of its ad kinds.
    std::shared_ptr<Api::IBannerAd> _bannerAd;
    std::shared_ptr<Api::IInterstitialAd> _interstitialAd;
    std::shared_ptr<Api::IRewardedVideoAd> _rewardedVideoAd;
    std::int32_t _interstitialFetchRetryCounter = 0;
    std::int32_t _rewardedVideoFetchRetryCounter = 0;
};

}  // namespace Tarnvale::Ads::Impl
