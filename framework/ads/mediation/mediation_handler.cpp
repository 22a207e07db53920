/*
 * Drives a banner, an interstitial and a rewarded video through the mobile ads SDK and logs each
 * event the SDK reports. Start-up initializes the SDK, hooks the video's events and requests the
 * video and an interstitial; a banner exists only after CreateBanner. Banner and interstitial
 * objects are replaced on each request, so their subscriptions go with the old object, while the
 * video object is a shared instance whose subscriptions have to be recorded and undone. Closing an
 * interstitial requests the next one, whereas closing a video only logs here.
 */
#include "framework/ads/mediation/mediation_handler.h"

#include "platform/core/log.h"
#include "platform/time/clock.h"

namespace Mediation {

namespace ads = sw::mobileads;

void Handler::OnStart() {
    ads::MobileAds::Initialize(Pick(Android_App_id, ads::Config().appId));
    rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    auto& v = *rewardBasedVideo;
    // Subscribes one member and stores the matching disconnect. The stored closure refers to the
    // event itself, so the video object has to exist until OnDestroy has run the closures;
    // rewardBasedVideo holds a share of it.
    auto keep = [this](auto& event, auto method) {
        auto token = Relay(event, *this, method);
        videoDisconnects_.push_back([&event, token] { event.Disconnect(token); });
    };
    using H = Handler;
    keep(v.OnAdLoaded, &H::HandleRewardBasedVideoLoaded);
    keep(v.OnAdFailedToLoad, &H::HandleRewardBasedVideoFailedToLoad);
    keep(v.OnAdOpening, &H::HandleRewardBasedVideoOpened);
    keep(v.OnAdStarted, &H::HandleRewardBasedVideoStarted);
    keep(v.OnAdRewarded, &H::HandleRewardBasedVideoRewarded);
    keep(v.OnAdClosed, &H::HandleRewardBasedVideoClosed);
    keep(v.OnAdLeavingApplication, &H::HandleRewardBasedVideoLeftApplication);
    // The loads come after the subscriptions, so an event raised during a load already finds its
    // handler.
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void Handler::OnDestroy() {
    for (auto& disconnect : videoDisconnects_) disconnect();
    videoDisconnects_.clear();
}

void Handler::OnFrame() {
    // The smoothed value is fed back in on each frame, starting from 0; DrawPanel turns it into
    // the FPS text.
    deltaTime = SmoothDeltaTime(deltaTime, sw::time::DeltaTime());
}

void Handler::CreateBanner(ads::AdPosition position) {
    // The old banner goes first, so this handler holds at most one.
    DestroyBanner();
    auto view = std::make_shared<ads::BannerView>(Pick(Android_Banner_id, ads::Config().bannerId),
                                                  ads::AdSize::SmartBanner, position);
    using H = Handler;
    Relay(view->OnAdLoaded, *this, &H::HandleAdLoaded);
    Relay(view->OnAdFailedToLoad, *this, &H::HandleAdFailedToLoad);
    Relay(view->OnAdOpening, *this, &H::HandleAdOpened);
    Relay(view->OnAdClosed, *this, &H::HandleAdClosed);
    Relay(view->OnAdLeavingApplication, *this, &H::HandleAdLeftApplication);
    // The member is set before the load, so code reached from a load event sees the new banner.
    bannerView = view;
    bannerView->LoadAd(CreateAdRequest());
}

void Handler::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    // Dropping the pointer makes a repeated call stop at the guard above.
    bannerView.reset();
}

void Handler::RequestInterstitial() {
    // A new request discards the current interstitial even if it is loaded and was not shown yet.
    DestroyInterstitial();
    interstitial = std::make_shared<ads::InterstitialAd>(
        Pick(Android_Interstitial_id, ads::Config().interstitialId));
    using H = Handler;
    Relay(interstitial->OnAdLoaded, *this, &H::HandleInterstitialLoaded);
    Relay(interstitial->OnAdFailedToLoad, *this, &H::HandleInterstitialFailedToLoad);
    Relay(interstitial->OnAdOpening, *this, &H::HandleInterstitialOpened);
    Relay(interstitial->OnAdClosed, *this, &H::HandleInterstitialClosed);
    Relay(interstitial->OnAdLeavingApplication, *this, &H::HandleInterstitialLeftApplication);
    interstitial->LoadAd(CreateAdRequest());
}

void Handler::DestroyInterstitial() {
    if (!interstitial) return;
    interstitial->Destroy();
    interstitial.reset();
}

void Handler::RequestRewardBasedVideo() {
    // Covers a call that comes before OnStart, which otherwise fetches the instance.
    if (!rewardBasedVideo) rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    rewardBasedVideo->LoadAd(CreateAdRequest(),
                             Pick(Android_RewardVideo_id, ads::Config().rewardedId));
}

void Handler::ShowInterstitial() {
    // Not ready means a log line only: no new request is made, and BeforeShow does not run.
    if (!interstitial || !interstitial->IsLoaded()) {
        sw::Log(Line::kInterstitialNotReady);
        return;
    }
    BeforeShow();
    interstitial->Show();
}

void Handler::ShowRewardBasedVideo() {
    if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) {
        sw::Log(Line::kVideoNotReady);
        return;
    }
    BeforeShow();
    rewardBasedVideo->Show();
}

void Handler::DrawPanel(std::function<void()> requestBanner, std::vector<PanelButton> extraRight,
                        const std::string& output) {
    // The left column steps down by 0.175: 0.05, 0.225, 0.4, 0.575, 0.75. The two video buttons
    // further down use 0.4 and 0.575 as well, level with the interstitial's request and show
    // buttons.
    std::vector<PanelButton> buttons{
        {0, 0.05f, "Request\nBanner", std::move(requestBanner)},
        {0, 0.225f, "Destroy\nBanner", [this] { DestroyBanner(); }},
        {0, 0.4f, "Request\nInterstitial", [this] { RequestInterstitial(); }},
        {0, 0.575f, "Show\nInterstitial", [this] { ShowInterstitial(); }},
        {0, 0.75f, "Destroy\nInterstitial", [this] { DestroyInterstitial(); }},
    };
    for (auto& b : extraRight) buttons.push_back(std::move(b));
    buttons.push_back({1, 0.4f, "Request\nRewarded Video", [this] { RequestRewardBasedVideo(); }});
    buttons.push_back({1, 0.575f, "Show\nRewarded Video", [this] { ShowRewardBasedVideo(); }});
    // The qualifier is needed: inside the class a plain DrawPanel would find this method and hide
    // the namespace function.
    Mediation::DrawPanel(FpsText(deltaTime), buttons, output);
}

// SDK events -------------------------------------------------------------------------------

void Handler::HandleAdLoaded() {
    sw::Log(Line::kAdLoaded);
}
void Handler::HandleAdFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kAdFailedToLoad) + message);
}
void Handler::HandleAdOpened() {
    sw::Log(Line::kAdOpened);
}
void Handler::HandleAdClosed() {
    sw::Log(Line::kAdClosed);
}
void Handler::HandleAdLeftApplication() {
    sw::Log(Line::kAdLeftApplication);
}

void Handler::HandleInterstitialLoaded() {
    sw::Log(Line::kInterstitialLoaded);
}
// Only logs, with no retry. The subscription names the base method, but a pointer to a virtual
// member dispatches virtually, so a subclass's override receives the event.
void Handler::HandleInterstitialFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kInterstitialFailedToLoad) + message);
}
void Handler::HandleInterstitialOpened() {
    sw::Log(Line::kInterstitialOpened);
}
void Handler::HandleInterstitialClosed() {
    sw::Log(Line::kInterstitialClosed);
    // An interstitial object serves one showing, so a new one is built and loaded for the next
    // ShowInterstitial.
    RequestInterstitial();
}
void Handler::HandleInterstitialLeftApplication() {
    sw::Log(Line::kInterstitialLeftApplication);
}

void Handler::HandleRewardBasedVideoLoaded() {
    sw::Log(Line::kVideoLoaded);
}
void Handler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kVideoFailedToLoad) + message);
}
void Handler::HandleRewardBasedVideoOpened() {
    sw::Log(Line::kVideoOpened);
}
void Handler::HandleRewardBasedVideoStarted() {
    sw::Log(Line::kVideoStarted);
}
// Virtual like the interstitial failure handler: a subclass that overrides it replaces this log
// line unless it calls the base.
void Handler::HandleRewardBasedVideoClosed() {
    sw::Log(Line::kVideoClosed);
}
// The reward is logged and nothing is granted here.
void Handler::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
    sw::Log(Line::VideoRewarded(reward));
}
void Handler::HandleRewardBasedVideoLeftApplication() {
    sw::Log(Line::kVideoLeftApplication);
}

}  // namespace Mediation
