// The game's ads: requests and shows banners, interstitials and rewarded videos through the ads
// SDK, logs every SDK event, and can draw a debug panel. Lives for the whole run and publishes
// itself as Instance for the banner placement, the rewarded-video glue and the loading screen.
// SDK events are handled on the main thread (see Mediation::Relay).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/mobileads/mobileads.h"

class Drovan_MediationHandler : public sw::Behaviour {
  public:
    static void RegisterType();

    static sw::Ref<Drovan_MediationHandler> Instance;
    static void OutputMessage(std::string message);

    bool ShowTestSuite = true;
    std::shared_ptr<sw::mobileads::BannerView> bannerView;
    std::shared_ptr<sw::mobileads::InterstitialAd> interstitial;
    std::shared_ptr<sw::mobileads::RewardBasedVideoAd> rewardBasedVideo;

    // Empty ones take the ads configuration's ids.
    std::string Android_App_id;
    std::string Android_Banner_id;
    std::string Android_Interstitial_id;
    std::string Android_RewardVideo_id;

    // "BOTTOM" places it at the bottom; anything else at the top.
    void RequestBanner(const std::string& position);
    void DestroyBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void ShowInterstitial();
    void ShowRewardBasedVideo();

    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoRewarded(const sw::mobileads::Reward& reward);
    void HandleRewardBasedVideoLeftApplication();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

  private:
    sw::mobileads::AdRequest CreateAdRequest() const;
    void DestroyInterstitial();

    static std::string outputMessage;
    float deltaTime = 0;
    std::string Android_NativeAd_id;
    int InterstitialFailedToLoadChecker = 0;
    // The shared video outlives this handler: its subscriptions are taken back on destroy.
    std::vector<sw::mobileads::Token> videoTokens_;
};
