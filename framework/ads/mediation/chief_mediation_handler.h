// The near twin of Drovan_MediationHandler: targeted requests, a banner always at the top, the
// next video loaded after one closes, no retries, and a debug panel that is always drawn.
// Nothing else in the game refers to it; it acts only where a scene holds it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/mobileads/mobileads.h"

class ChiefMediationHandler : public sw::Behaviour {
  public:
    static void RegisterType();

    static sw::Ref<ChiefMediationHandler> Instance;
    static void OutputMessage(std::string message);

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
    void RequestBanner();
    void RequestInterstitial();
    void RequestNativeExpressAdView() {}  // native express ads are not offered
    sw::mobileads::AdRequest CreateAdRequest() const;
    void DestroyBanner();
    void DestroyInterstitial();

    static std::string outputMessage;
    std::shared_ptr<sw::mobileads::BannerView> bannerView;
    std::shared_ptr<sw::mobileads::InterstitialAd> interstitial;
    float deltaTime = 0;
    std::string Android_Banner_id;
    std::string Android_NativeAd_id;
    std::vector<sw::mobileads::Token> videoTokens_;
};
