#include "framework/ads/mediation/chief_mediation_handler.h"

#include "framework/ads/mediation/mediation_common.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

namespace ads = sw::mobileads;
using Mediation::Pick;
using Mediation::Relay;
namespace Line = Mediation::Line;

sw::Ref<ChiefMediationHandler> ChiefMediationHandler::Instance;
std::string ChiefMediationHandler::outputMessage;

void ChiefMediationHandler::OutputMessage(std::string message) { outputMessage = std::move(message); }

void ChiefMediationHandler::Awake() {
    Instance = this;
    sw::DontDestroyOnLoad(&gameObject());
}

void ChiefMediationHandler::Start() {
    ads::MobileAds::Initialize(Pick(Android_App_id, ads::Config().appId));
    rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    auto& v = *rewardBasedVideo;
    using H = ChiefMediationHandler;
    videoTokens_ = {
        Relay(v.OnAdLoaded, *this, &H::HandleRewardBasedVideoLoaded),
        Relay(v.OnAdFailedToLoad, *this, &H::HandleRewardBasedVideoFailedToLoad),
        Relay(v.OnAdOpening, *this, &H::HandleRewardBasedVideoOpened),
        Relay(v.OnAdStarted, *this, &H::HandleRewardBasedVideoStarted),
        Relay(v.OnAdRewarded, *this, &H::HandleRewardBasedVideoRewarded),
        Relay(v.OnAdClosed, *this, &H::HandleRewardBasedVideoClosed),
        Relay(v.OnAdLeavingApplication, *this, &H::HandleRewardBasedVideoLeftApplication),
    };
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void ChiefMediationHandler::OnDestroy() {
    if (!rewardBasedVideo || videoTokens_.empty()) return;
    auto& v = *rewardBasedVideo;
    const auto& t = videoTokens_;
    v.OnAdLoaded.Disconnect(t[0]);
    v.OnAdFailedToLoad.Disconnect(t[1]);
    v.OnAdOpening.Disconnect(t[2]);
    v.OnAdStarted.Disconnect(t[3]);
    v.OnAdRewarded.Disconnect(t[4]);
    v.OnAdClosed.Disconnect(t[5]);
    v.OnAdLeavingApplication.Disconnect(t[6]);
}

ads::AdRequest ChiefMediationHandler::CreateAdRequest() const {
    return ads::AdRequest::Builder()
        .AddTestDevice(ads::AdRequest::kTestDeviceSimulator)
        .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
        .AddKeyword("game")
        .SetGender(ads::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void ChiefMediationHandler::RequestBanner() {
    DestroyBanner();
    bannerView = std::make_shared<ads::BannerView>(Pick(Android_Banner_id, ads::Config().bannerId),
                                                   ads::AdSize::SmartBanner, ads::AdPosition::Top);
    using H = ChiefMediationHandler;
    Relay(bannerView->OnAdLoaded, *this, &H::HandleAdLoaded);
    Relay(bannerView->OnAdFailedToLoad, *this, &H::HandleAdFailedToLoad);
    Relay(bannerView->OnAdOpening, *this, &H::HandleAdOpened);
    Relay(bannerView->OnAdClosed, *this, &H::HandleAdClosed);
    Relay(bannerView->OnAdLeavingApplication, *this, &H::HandleAdLeftApplication);
    bannerView->LoadAd(CreateAdRequest());
}

void ChiefMediationHandler::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

void ChiefMediationHandler::RequestInterstitial() {
    DestroyInterstitial();
    interstitial = std::make_shared<ads::InterstitialAd>(
        Pick(Android_Interstitial_id, ads::Config().interstitialId));
    using H = ChiefMediationHandler;
    Relay(interstitial->OnAdLoaded, *this, &H::HandleInterstitialLoaded);
    Relay(interstitial->OnAdFailedToLoad, *this, &H::HandleInterstitialFailedToLoad);
    Relay(interstitial->OnAdOpening, *this, &H::HandleInterstitialOpened);
    Relay(interstitial->OnAdClosed, *this, &H::HandleInterstitialClosed);
    Relay(interstitial->OnAdLeavingApplication, *this, &H::HandleInterstitialLeftApplication);
    interstitial->LoadAd(CreateAdRequest());
}

void ChiefMediationHandler::DestroyInterstitial() {
    if (!interstitial) return;
    interstitial->Destroy();
    interstitial.reset();
}

void ChiefMediationHandler::RequestRewardBasedVideo() {
    if (!rewardBasedVideo) rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    rewardBasedVideo->LoadAd(CreateAdRequest(), Pick(Android_RewardVideo_id, ads::Config().rewardedId));
}

// Unlike Drovan_MediationHandler, the banner stays while a full-screen ad shows.
void ChiefMediationHandler::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    else sw::Log(Line::kInterstitialNotReady);
}

void ChiefMediationHandler::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
    else sw::Log(Line::kVideoNotReady);
}

// Smoothed like Drovan_MediationHandler's, so the readout never divides by zero.
void ChiefMediationHandler::Update() {
    deltaTime = Mediation::SmoothDeltaTime(deltaTime, sw::time::DeltaTime());
}

void ChiefMediationHandler::OnGUI() {
    Mediation::DrawPanel(
        Mediation::FpsText(deltaTime),
        {
            {0, 0.05f, "Request\nBanner", [this] { RequestBanner(); }},
            {0, 0.225f, "Destroy\nBanner", [this] { DestroyBanner(); }},
            {0, 0.4f, "Request\nInterstitial", [this] { RequestInterstitial(); }},
            {0, 0.575f, "Show\nInterstitial", [this] { ShowInterstitial(); }},
            {0, 0.75f, "Destroy\nInterstitial", [this] { DestroyInterstitial(); }},
            {1, 0.05f, "Request Native\nExpress Ad", [this] { RequestNativeExpressAdView(); }},
            {1, 0.225f, "Destroy Native\nExpress Ad", {}},
            {1, 0.4f, "Request\nRewarded Video", [this] { RequestRewardBasedVideo(); }},
            {1, 0.575f, "Show\nRewarded Video", [this] { ShowRewardBasedVideo(); }},
        },
        outputMessage);
}

// SDK events -------------------------------------------------------------------------------

void ChiefMediationHandler::HandleAdLoaded() { sw::Log(Line::kAdLoaded); }
void ChiefMediationHandler::HandleAdFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kAdFailedToLoad) + message);
}
void ChiefMediationHandler::HandleAdOpened() { sw::Log(Line::kAdOpened); }
void ChiefMediationHandler::HandleAdClosed() { sw::Log(Line::kAdClosed); }
void ChiefMediationHandler::HandleAdLeftApplication() { sw::Log(Line::kAdLeftApplication); }

void ChiefMediationHandler::HandleInterstitialLoaded() { sw::Log(Line::kInterstitialLoaded); }
void ChiefMediationHandler::HandleInterstitialFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kInterstitialFailedToLoad) + message);
}
void ChiefMediationHandler::HandleInterstitialOpened() { sw::Log(Line::kInterstitialOpened); }
void ChiefMediationHandler::HandleInterstitialClosed() {
    sw::Log(Line::kInterstitialClosed);
    RequestInterstitial();
}
void ChiefMediationHandler::HandleInterstitialLeftApplication() {
    sw::Log(Line::kInterstitialLeftApplication);
}

void ChiefMediationHandler::HandleRewardBasedVideoLoaded() { sw::Log(Line::kVideoLoaded); }
void ChiefMediationHandler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kVideoFailedToLoad) + message);
}
void ChiefMediationHandler::HandleRewardBasedVideoOpened() { sw::Log(Line::kVideoOpened); }
void ChiefMediationHandler::HandleRewardBasedVideoStarted() { sw::Log(Line::kVideoStarted); }
void ChiefMediationHandler::HandleRewardBasedVideoClosed() {
    sw::Log(Line::kVideoClosed);
    RequestRewardBasedVideo();
}
void ChiefMediationHandler::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
    sw::Log(Line::VideoRewarded(reward));
}
void ChiefMediationHandler::HandleRewardBasedVideoLeftApplication() {
    sw::Log(Line::kVideoLeftApplication);
}

void ChiefMediationHandler::RegisterType() {
    using H = ChiefMediationHandler;
    sw::Register<H>("ChiefMediationHandler", [](auto& t) {
        t.Field("Android_App_id", &H::Android_App_id);
        t.Field("Android_Interstitial_id", &H::Android_Interstitial_id);
        t.Field("Android_RewardVideo_id", &H::Android_RewardVideo_id);
        t.Method("RequestRewardBasedVideo", &H::RequestRewardBasedVideo);
        t.Method("ShowInterstitial", &H::ShowInterstitial);
        t.Method("ShowRewardBasedVideo", &H::ShowRewardBasedVideo);
    });
}
