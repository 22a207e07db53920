// The null objects the factories fall back to: they accept every call and report that no
// ad is available the way a real provider reports a failure.
#pragma once
#include <string>

#include "framework/ads/ad_interfaces.h"

namespace Tarnvale::Ads::Api {

// Calls onClosed, then onFailed, before returning; its events are never raised.
class NullAdHandler : public IAdHandler, public AdEventLists {
  public:
    std::string Identifier() const override { return "Null"; }
    void ShowInterstitialAd(Action onClosed, Action onFailed) override;
    void ShowInterstitialAd(const std::string& tag, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(Action onSucces, Action onClosed, Action onFailed) override;
    void ShowRewardedVideoAd(const std::string& tag, Action onSucces, Action onClosed,
                             Action onFailed) override;
    void ShowBannerAd() override {}
    void HideBannerAd() override {}
    void PreloadInterstitialAd() override {}
    void PreloadRewardedVideoAd() override {}
};

// Every preload and show raises the matching failure event with "NullAdNetwork" inside the
// call; nothing is ever available.
class NullAdNetwork : public IAdNetwork, public AdEventLists {
  public:
    static constexpr const char* Message = "NullAdNetwork";

    std::string Identifier() const override { return "Null"; }
    std::string ToString() const override { return "Tarnvale.Ads.Api.NullAdNetwork"; }

    void PreloadInterstitialAd() override;
    void PreloadInterstitialAd(const std::string& tag) override;
    void ShowInterstitialAd() override;
    void ShowInterstitialAd(const std::string& tag) override;
    bool IsInterstitialAdAvailable() override { return false; }
    bool IsInterstitialAdAvailable(const std::string&) override { return false; }

    void PreloadRewardedVideoAd() override;
    void PreloadRewardedVideoAd(const std::string& tag) override;
    void ShowRewardedVideoAds() override;
    void ShowRewardedVideoAds(const std::string& tag) override;
    bool IsRewardedVideoAvailable() override { return false; }
    bool IsRewardedVideoAvailable(const std::string&) override { return false; }

    void ShowBannerAd() override {}
    void HideBannerAd() override {}
    void DestroyBannerAd() override {}
    bool IsBannerAdAvailable() override { return false; }

    void Init(const Parameters&) override {}
};

}  // namespace Tarnvale::Ads::Api
