#include "framework/ads/mediation/drovan_mediation_handler.h"

#include "framework/ads/mediation/mediation_common.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

namespace ads = sw::mobileads;
using Mediation::Pick;
using Mediation::Relay;
namespace Line = Mediation::Line;

sw::Ref<Drovan_MediationHandler> Drovan_MediationHandler::Instance;
std::string Drovan_MediationHandler::outputMessage;

void Drovan_MediationHandler::OutputMessage(std::string message) {
    outputMessage = std::move(message);
}

void Drovan_MediationHandler::Awake() {
    auto& prefs = sw::prefs::Global();
    if (prefs.GetInt("SetVolume", 0) == 0) {
        prefs.SetInt("SetVolume", 1);
        prefs.SetFloat("BGMVolume", 1.0f);
        prefs.SetFloat("SoundVolume", 1.0f);
    }
    Instance = this;
    sw::DontDestroyOnLoad(&gameObject());
}

void Drovan_MediationHandler::Start() {
    ads::MobileAds::Initialize(Pick(Android_App_id, ads::Config().appId));
    rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    auto& v = *rewardBasedVideo;
    using H = Drovan_MediationHandler;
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

void Drovan_MediationHandler::OnDestroy() {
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

ads::AdRequest Drovan_MediationHandler::CreateAdRequest() const {
    return ads::AdRequest::Builder().Build();
}

void Drovan_MediationHandler::RequestBanner(const std::string& position) {
    DestroyBanner();
    auto view = std::make_shared<ads::BannerView>(
        Pick(Android_Banner_id, ads::Config().bannerId), ads::AdSize::SmartBanner,
        position == "BOTTOM" ? ads::AdPosition::Bottom : ads::AdPosition::Top);
    using H = Drovan_MediationHandler;
    Relay(view->OnAdLoaded, *this, &H::HandleAdLoaded);
    Relay(view->OnAdFailedToLoad, *this, &H::HandleAdFailedToLoad);
    Relay(view->OnAdOpening, *this, &H::HandleAdOpened);
    Relay(view->OnAdClosed, *this, &H::HandleAdClosed);
    Relay(view->OnAdLeavingApplication, *this, &H::HandleAdLeftApplication);
    bannerView = view;
    bannerView->LoadAd(CreateAdRequest());
}

void Drovan_MediationHandler::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

void Drovan_MediationHandler::RequestInterstitial() {
    DestroyInterstitial();
    interstitial =
        std::make_shared<ads::InterstitialAd>(Pick(Android_Interstitial_id, ads::Config().interstitialId));
    using H = Drovan_MediationHandler;
    Relay(interstitial->OnAdLoaded, *this, &H::HandleInterstitialLoaded);
    Relay(interstitial->OnAdFailedToLoad, *this, &H::HandleInterstitialFailedToLoad);
    Relay(interstitial->OnAdOpening, *this, &H::HandleInterstitialOpened);
    Relay(interstitial->OnAdClosed, *this, &H::HandleInterstitialClosed);
    Relay(interstitial->OnAdLeavingApplication, *this, &H::HandleInterstitialLeftApplication);
    interstitial->LoadAd(CreateAdRequest());
}

void Drovan_MediationHandler::DestroyInterstitial() {
    if (!interstitial) return;
    interstitial->Destroy();
    interstitial.reset();
}

void Drovan_MediationHandler::RequestRewardBasedVideo() {
    if (!rewardBasedVideo) rewardBasedVideo = ads::RewardBasedVideoAd::Instance();
    rewardBasedVideo->LoadAd(CreateAdRequest(), Pick(Android_RewardVideo_id, ads::Config().rewardedId));
}

void Drovan_MediationHandler::ShowInterstitial() {
    if (!interstitial || !interstitial->IsLoaded()) {
        sw::Log(Line::kInterstitialNotReady);
        return;
    }
    DestroyBanner();  // the next scene's banner placement asks for a new one
    interstitial->Show();
}

void Drovan_MediationHandler::ShowRewardBasedVideo() {
    if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) {
        sw::Log(Line::kVideoNotReady);
        return;
    }
    DestroyBanner();
    rewardBasedVideo->Show();
}

void Drovan_MediationHandler::Update() {
    deltaTime = Mediation::SmoothDeltaTime(deltaTime, sw::time::DeltaTime());
}

void Drovan_MediationHandler::OnGUI() {
    if (!ShowTestSuite) return;
    Mediation::DrawPanel(
        Mediation::FpsText(deltaTime),
        {
            {0, 0.05f, "Request\nBanner", [this] { RequestBanner("BOTTOM"); }},
            {0, 0.225f, "Destroy\nBanner", [this] { DestroyBanner(); }},
            {0, 0.4f, "Request\nInterstitial", [this] { RequestInterstitial(); }},
            {0, 0.575f, "Show\nInterstitial", [this] { ShowInterstitial(); }},
            {0, 0.75f, "Destroy\nInterstitial", [this] { DestroyInterstitial(); }},
            {1, 0.4f, "Request\nRewarded Video", [this] { RequestRewardBasedVideo(); }},
            {1, 0.575f, "Show\nRewarded Video", [this] { ShowRewardBasedVideo(); }},
        },
        outputMessage);
}

// SDK events -------------------------------------------------------------------------------

void Drovan_MediationHandler::HandleAdLoaded() { sw::Log(Line::kAdLoaded); }
void Drovan_MediationHandler::HandleAdFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kAdFailedToLoad) + message);
}
void Drovan_MediationHandler::HandleAdOpened() { sw::Log(Line::kAdOpened); }
void Drovan_MediationHandler::HandleAdClosed() { sw::Log(Line::kAdClosed); }
void Drovan_MediationHandler::HandleAdLeftApplication() {
    sw::Log(Line::kAdLeftApplication);
}

void Drovan_MediationHandler::HandleInterstitialLoaded() {
    sw::Log(Line::kInterstitialLoaded);
}
void Drovan_MediationHandler::HandleInterstitialFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kInterstitialFailedToLoad) + message);
    // Never reset: a run retries after its first two failures only.
    if (++InterstitialFailedToLoadChecker <= 2) RequestInterstitial();
}
void Drovan_MediationHandler::HandleInterstitialOpened() {
    sw::Log(Line::kInterstitialOpened);
}
void Drovan_MediationHandler::HandleInterstitialClosed() {
    sw::Log(Line::kInterstitialClosed);
    RequestInterstitial();
}
void Drovan_MediationHandler::HandleInterstitialLeftApplication() {
    sw::Log(Line::kInterstitialLeftApplication);
}

void Drovan_MediationHandler::HandleRewardBasedVideoLoaded() {
    sw::Log(Line::kVideoLoaded);
}
void Drovan_MediationHandler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    sw::Log(std::string(Line::kVideoFailedToLoad) + message);
}
void Drovan_MediationHandler::HandleRewardBasedVideoOpened() {
    sw::Log(Line::kVideoOpened);
}
void Drovan_MediationHandler::HandleRewardBasedVideoStarted() {
    sw::Log(Line::kVideoStarted);
}
// The glue loads the next video; this handler only logs.
void Drovan_MediationHandler::HandleRewardBasedVideoClosed() {
    sw::Log(Line::kVideoClosed);
}
void Drovan_MediationHandler::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
    sw::Log(Line::VideoRewarded(reward));
}
void Drovan_MediationHandler::HandleRewardBasedVideoLeftApplication() {
    sw::Log(Line::kVideoLeftApplication);
}

void Drovan_MediationHandler::RegisterType() {
    using H = Drovan_MediationHandler;
    sw::Register<H>("Drovan_MediationHandler", [](auto& t) {
        t.Field("ShowTestSuite", &H::ShowTestSuite);
        t.Field("Android_App_id", &H::Android_App_id);
        t.Field("Android_Banner_id", &H::Android_Banner_id);
        t.Field("Android_Interstitial_id", &H::Android_Interstitial_id);
        t.Field("Android_RewardVideo_id", &H::Android_RewardVideo_id);
        t.Method("RequestBanner", &H::RequestBanner);
        t.Method("DestroyBanner", &H::DestroyBanner);
        t.Method("RequestInterstitial", &H::RequestInterstitial);
        t.Method("RequestRewardBasedVideo", &H::RequestRewardBasedVideo);
        t.Method("ShowInterstitial", &H::ShowInterstitial);
        t.Method("ShowRewardBasedVideo", &H::ShowRewardBasedVideo);
    });
}
