// The body both mediation handlers share: the SDK objects, the ad unit ids, the start-up loads,
// the banner and interstitial requests, one log line per SDK event and the debug panel. The
// twins differ only through the hooks below.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/mediation/mediation_common.h"
#include "platform/core/behaviour.h"
#include "platform/mobileads/mobileads.h"
#include "platform/reflect/registry.h"

namespace Mediation {

class Handler : public sw::Behaviour {
  public:
    std::shared_ptr<sw::mobileads::RewardBasedVideoAd> rewardBasedVideo;

    // Empty ones take the ads configuration's ids.
    std::string Android_App_id;
    std::string Android_Interstitial_id;
    std::string Android_RewardVideo_id;

    void RequestRewardBasedVideo();
    void ShowInterstitial();
    void ShowRewardBasedVideo();

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    void HandleInterstitialLoaded();
    virtual void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    virtual void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const sw::mobileads::Reward& reward);
    void HandleRewardBasedVideoLeftApplication();

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    virtual sw::mobileads::AdRequest CreateAdRequest() const = 0;
    // Runs before a loaded interstitial or video is shown.
    virtual void BeforeShow() {}

    void CreateBanner(sw::mobileads::AdPosition position);
    void DestroyBanner();
    void RequestInterstitial();
    void DestroyInterstitial();

    // The panel's buttons for both twins; `extraRight` goes between the two columns' buttons.
    void DrawPanel(std::function<void()> requestBanner, std::vector<PanelButton> extraRight,
                   const std::string& output);

    // The fields and operations that both register under the same names.
    template <class H>
    static void RegisterShared(sw::TypeBuilder<H>& t) {
        t.Field("Android_App_id", static_cast<std::string H::*>(&H::Android_App_id));
        t.Field("Android_Interstitial_id",
                static_cast<std::string H::*>(&H::Android_Interstitial_id));
        t.Field("Android_RewardVideo_id",
                static_cast<std::string H::*>(&H::Android_RewardVideo_id));
        t.Method("RequestRewardBasedVideo",
                 static_cast<void (H::*)()>(&H::RequestRewardBasedVideo));
        t.Method("ShowInterstitial", static_cast<void (H::*)()>(&H::ShowInterstitial));
        t.Method("ShowRewardBasedVideo", static_cast<void (H::*)()>(&H::ShowRewardBasedVideo));
    }

    std::shared_ptr<sw::mobileads::BannerView> bannerView;
    std::shared_ptr<sw::mobileads::InterstitialAd> interstitial;
    std::string Android_Banner_id;

  private:
    float deltaTime = 0;
    std::string Android_NativeAd_id;
    // The shared video outlives a handler: its subscriptions are taken back on destroy.
    std::vector<std::function<void()>> videoDisconnects_;
};

}  // namespace Mediation
