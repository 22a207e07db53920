#include <gtest/gtest.h>

#include <thread>

#include "ads_fixture.h"
#include "framework/ads/ad_interfaces.h"
#include "framework/ads/glue/ad_handler_debugger.h"
#include "framework/ads/glue/banner_activate.h"
#include "framework/ads/glue/preload_ads.h"
#include "framework/ads/glue/test_code_request_video_reward.h"
#include "framework/ads/glue/video_ads_manager.h"
#include "framework/analytics/analytics.h"
#include "framework/register.h"
#include "framework/tarnvale_manager.h"

namespace {

using namespace adstest;

// `Lines` counts log lines that are equal to the whole text, so these constants have to match what
// is logged to the letter.
const std::string kGlueClosed = "VideAdhandler: -OnVideoCompleted";
const std::string kVideoLoaded = "HandleRewardBasedVideoLoaded event received";

// VideoAdHandler -------------------------------------------------------------------------

class VideoGlue : public AdsTest {
  protected:
    // Handlers started and the first video loaded.
    void Ready() {
        StartHandlers();
        Run(0.6);
        ASSERT_TRUE(glue->IsRewardedVideoAvailable());
        // Held by the test so that it can read the subscription counts on the same video object
        // the handler uses.
        video = mediation->rewardBasedVideo;
    }
    // Runs past the configured length without pressing close; the video then gives its reward and
    // closes by itself. The extra 0.2 s leaves room for the events to be delivered.
    void PlayToTheEnd() { Run(ads::Config().rewardedSeconds + 0.2); }

    std::shared_ptr<ads::RewardBasedVideoAd> video;
    int rewards = 0;
};

TEST_F(VideoGlue, RewardThenCloseRunsTheCallbackOnceAndCleansUp) {
    Ready();
    glue->ShowRewardVideo([this] { ++rewards; });
    EXPECT_EQ(video->OnAdRewarded.Count(), 2u);  // the handler's own and the glue's
    EXPECT_EQ(video->OnAdClosed.Count(), 2u);
    PlayToTheEnd();
    EXPECT_EQ(rewards, 1);
    // Back from 2 to 1: the glue has removed its own subscriptions and the handler's remain. A
    // leftover subscription would run the glue again for the next video.
    EXPECT_EQ(video->OnAdRewarded.Count(), 1u);
    EXPECT_EQ(video->OnAdClosed.Count(), 1u);
    EXPECT_EQ(Lines(kGlueClosed), 1);
    Run(0.6);
    EXPECT_EQ(Lines(kVideoLoaded), 2);  // the first and the one the glue asked for
    EXPECT_TRUE(glue->IsRewardedVideoAvailable());
    EXPECT_EQ(rewards, 1);
}

TEST_F(VideoGlue, AVideoClosedEarlyGrantsNothing) {
    Ready();
    glue->ShowRewardVideo([this] { ++rewards; });
    Run(1.0);
    ASSERT_TRUE(ads::PressClose());
    // Runs on for the full length of a video, so a reward that still arrived after the early close
    // would be noticed.
    Run(ads::Config().rewardedSeconds);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Lines(kGlueClosed), 1);
    EXPECT_EQ(video->OnAdRewarded.Count(), 1u);
    EXPECT_EQ(Lines(kVideoLoaded), 2);
}

// The second show finds a video loaded while the first one plays: both subscribe.
TEST_F(VideoGlue, TwoShowsBeforeACloseRunTheLaterCallbackOnceAndCloseTwice) {
    Ready();
    int first = 0, second = 0;
    glue->ShowRewardVideo([&] { ++first; });
    // Goes to the mediation handler directly, because the glue asks for the next video only when a
    // show finds none loaded or when one closes.
    mediation->RequestRewardBasedVideo();
    Run(0.6);
    ASSERT_TRUE(glue->IsRewardedVideoAvailable());
    glue->ShowRewardVideo([&] { ++second; });
    // One subscription of the handler plus one for each of the two shows.
    EXPECT_EQ(video->OnAdRewarded.Count(), 3u);
    // The extra request above has already added a line, so the final count is measured from here
    // and not from zero.
    const int loadedBefore = Lines(kVideoLoaded);
    PlayToTheEnd();
    Run(0.6);
    // The second show replaces the callback of the first. Two glue subscriptions are waiting for
    // the reward, yet the callback runs once, so `second` is 1 and not 2.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Lines(kGlueClosed), 2);
    EXPECT_EQ(video->OnAdRewarded.Count(), 1u);
    EXPECT_EQ(video->OnAdClosed.Count(), 1u);
    EXPECT_EQ(Lines(kVideoLoaded), loadedBefore + 2);  // one load asked for per close
}

TEST_F(VideoGlue, WithNoVideoLoadedAShowOnlyAsksForOne) {
    StartHandlers();
    video = mediation->rewardBasedVideo;
    bool called = false;
    // The three callbacks set the same flag, so a call to whichever one of them would be caught.
    // No frames have passed since start-up, so the first video cannot have loaded yet.
    glue->ShowRewardVideo([&] { called = true; }, [&] { called = true; }, [&] { called = true; });
    // Only the handler's own subscription: a show that finds no video must not leave one of its
    // own behind.
    EXPECT_EQ(video->OnAdRewarded.Count(), 1u);
    Run(0.6);
    EXPECT_EQ(Lines(kVideoLoaded), 2);  // the start-up load and the one asked for
    EXPECT_FALSE(called);
    EXPECT_EQ(ads::Shown().fullscreen, ads::FullscreenAd::None);
}

TEST_F(VideoGlue, WithoutAMediationHandlerNothingIsAvailableOrShown) {
    auto* only = sw::CreateObject("Glue")->Add<VideoAdHandler>();
    // The instance is available as soon as the component is added; no frame has run yet.
    EXPECT_EQ(VideoAdHandler::Instance.get(), only);
    EXPECT_FALSE(only->IsRewardedVideoAvailable());
    only->ShowRewardVideo([this] { ++rewards; });
    Run(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads::Shown().fullscreen, ads::FullscreenAd::None);
}

TEST_F(VideoGlue, ARewardRaisedOnTheSdkThreadReachesTheCallbackOnTheMainThread) {
    auto c = ads::Config();
    c.eventThread = ads::EventThread::Background;
    // Set before the handlers start, so the loading events also come from the background thread,
    // not just the reward.
    Use(c);
    Ready();
    bool onMain = false;
    std::thread::id thread;
    glue->ShowRewardVideo([&] {
        ++rewards;
        onMain = sw::main_queue::OnMainThread();
        thread = std::this_thread::get_id();
        sw::CreateObject("Unlocked");  // game code that touches the scene
    });
    PlayToTheEnd();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(onMain);
    // The test body steps the frames itself, so its own thread is the main thread the callback has
    // to run on.
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(sw::Find("Unlocked"));
    EXPECT_EQ(Lines(kGlueClosed), 1);
}

// BannerActivate -------------------------------------------------------------------------

struct PlacementCase {
    BannerPosition position;
    ads::AdPosition want;
};

class Placement : public AdsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, ShowsTheBannerWhereTheSceneSays) {
    StartHandlers();
    auto* b = sw::CreateObject("Banner")->Add<BannerActivate>();
    // Set between adding the component and the first frame, so the value is in place when the
    // component starts.
    b->position = GetParam().position;
    Run(0.6);
    ASSERT_TRUE(mediation->bannerView);
    EXPECT_EQ(ads::Shown().banners, std::vector<ads::AdPosition>{GetParam().want});
}

INSTANTIATE_TEST_SUITE_P(Positions, Placement,
                         ::testing::Values(PlacementCase{BannerPosition::Top, ads::AdPosition::Top},
                                           PlacementCase{BannerPosition::Bottom,
                                                         ads::AdPosition::Bottom}));

TEST_F(AdsTest, BannerActivateOffRemovesTheBannerOfAnEarlierScene) {
    StartHandlers();
    mediation->RequestBanner("BOTTOM");
    Run(0.6);
    // Makes sure there is a banner to remove; otherwise the checks at the end would pass without
    // showing anything.
    ASSERT_EQ(ads::Shown().banners.size(), 1u);
    sw::CreateObject("Banner")->Add<BannerActivate>()->AdShow = false;
    Run(0.1);
    EXPECT_FALSE(mediation->bannerView);
    EXPECT_TRUE(ads::Shown().banners.empty());
}

TEST_F(AdsTest, BannerActivateWithoutAMediationHandlerDoesNothing) {
    sw::CreateObject("Banner")->Add<BannerActivate>();
    Run(0.6);
    EXPECT_TRUE(ads::Shown().banners.empty());
}

// Small helpers --------------------------------------------------------------------------

TEST_F(AdsTest, VideoAdsManagerShowOnlyLogs) {
    auto* m = sw::CreateObject("Dress")->Add<VideoAdsManager>();
    StartHandlers();
    // Long enough for the start-up video to load, so an empty screen after `ShowRewardedAd` is not
    // due to a missing video.
    Run(0.6);
    m->ShowRewardedAd();
    Run(0.1);
    EXPECT_EQ(Lines("RewardAd - ShowRewardedAd - Begin"), 1);
    EXPECT_EQ(ads::Shown().fullscreen, ads::FullscreenAd::None);
}

TEST_F(AdsTest, RewardTestLabelWritesItsStatusTexts) {
    auto* go = sw::CreateObject("Label");
    auto* text = go->Add<sw::ui::Text>();
    auto* t = go->Add<TestCode_RequestVideoReward>();
    t->RewardVideoText = text;
    EXPECT_EQ(TestCode_RequestVideoReward::Instance.get(), t);
    // `Run(0)` is exactly one frame: its loop does not turn, and the step after the loop is still
    // taken.
    Run(0);
    EXPECT_EQ(text->text, "Reward video status: ");
    t->GiveReward();
    EXPECT_EQ(text->text, "Reward video status: ONCOMPLETE Reward has been given!");
    t->GiveNoReward();
    EXPECT_EQ(text->text, "Reward video status: ONFAILED Reward has not been given!");
}

class FacadeGlue : public AdsTest {
  protected:
    // The types are registered after the base set-up, which resets the world and the manager.
    void SetUp() override {
        AdsTest::SetUp();
        Tarnvale::RegisterFrameworkTypes();
    }
};

// A facade that only records which of its operations were called.
class RecordingFacade : public Tarnvale::Ads::Api::IAdvertisement {
  public:
    // Operation names in the order they were called. The overloads that take a tag add "(tag)", so
    // a call to the wrong overload shows up in a comparison.
    std::vector<std::string> calls;
    // There is no handler behind this facade, so code that goes through `AdHandler()` gets an
    // empty pointer.
    std::shared_ptr<Tarnvale::Ads::Api::IAdHandler> AdHandler() const override { return {}; }
    void ShowInterstitialAd(Tarnvale::Action, Tarnvale::Action) override {
        calls.push_back("ShowInterstitialAd");
    }
    void ShowInterstitialAd(const std::string&, Tarnvale::Action, Tarnvale::Action) override {
        calls.push_back("ShowInterstitialAd(tag)");
    }
    void ShowRewardedVideoAd(Tarnvale::Action, Tarnvale::Action, Tarnvale::Action) override {
        calls.push_back("ShowRewardedVideoAd");
    }
    void ShowRewardedVideoAd(const std::string&, Tarnvale::Action, Tarnvale::Action,
                             Tarnvale::Action) override {
        calls.push_back("ShowRewardedVideoAd(tag)");
    }
    void ShowBannerAd() override { calls.push_back("ShowBannerAd"); }
    void HideBannerAd() override { calls.push_back("HideBannerAd"); }
    void PreloadInterstitialAd() override { calls.push_back("PreloadInterstitialAd"); }
    void PreloadRewardedVideoAd() override { calls.push_back("PreloadRewardedVideoAd"); }
};

TEST_F(FacadeGlue, PreloadComponentsReachTheFacadeWhenTheirSceneStarts) {
    auto facade = std::make_shared<RecordingFacade>();
    // Has to be in place before the frame in which the components start, since that is when they
    // call the facade.
    Tarnvale::TarnvaleManager::SetAdvertisement(facade);
    auto* go = sw::CreateObject("Preload");
    go->Add<PreloadInterstitialAd>();
    go->Add<PreloadRewardedVideoAd>();
    EXPECT_TRUE(facade->calls.empty()) << "not before the scene starts";
    Run(0);
    // Also fixes the order: the components start in the order in which they were added to the
    // object.
    EXPECT_EQ(facade->calls,
              (std::vector<std::string>{"PreloadInterstitialAd", "PreloadRewardedVideoAd"}));
    Run(0.5);
    EXPECT_EQ(facade->calls.size(), 2u) << "once per scene start";
}

// Reading the facade builds the hub, whose session keeper then exists.
TEST_F(FacadeGlue, APreloadComponentMayBeTheHubsFirstReader) {
    // No facade is set in this test, so the component's start in the first frame is what causes
    // the hub to be built. The session object is therefore absent before `Run(0)` and present
    // after it.
    sw::CreateObject("Preload")->Add<PreloadRewardedVideoAd>();
    EXPECT_FALSE(
        sw::World::Get().FindAny(Tarnvale::Analytics::Api::AnalyticsHandler::SessionObjectName));
    Run(0);
    EXPECT_TRUE(
        sw::World::Get().FindAny(Tarnvale::Analytics::Api::AnalyticsHandler::SessionObjectName));
}

using Tarnvale::TextEvent;
using Tarnvale::Ads::Api::IAdHandler;

// Pairs the start of the expected log line with a function that picks the event from a handler, so
// that one loop can raise and check them all.
struct DebuggedEvent {
    const char* line;
    TextEvent& (*event)(IAdHandler&);
};

// Derives both halves from one name so that they cannot drift apart: `SW_EVENT(OnBannerAdError)`
// gives the text "OnBannerAdError " and a lambda returning `h.OnBannerAdError()`. The lambda
// captures nothing, which is what lets it convert to the plain function pointer. The trailing
// space separates the name from the tag.
#define SW_EVENT(NAME)                                                   \
    DebuggedEvent {                                                      \
#NAME " ", [](IAdHandler & h) -> TextEvent& { return h.NAME(); } \
    }
const DebuggedEvent kDebugged[] = {
    SW_EVENT(OnBannerAdError),
    SW_EVENT(OnBannerAdLoaded),
    SW_EVENT(OnInterstitialAdAvailable),
    SW_EVENT(OnInterstitialAdFetchFailed),
    SW_EVENT(OnInterstitialAdHide),
    SW_EVENT(OnInterstitialAdShow),
    SW_EVENT(OnInterstitialAdShowFailed),
    SW_EVENT(OnRewardedVideoAdAvailable),
    SW_EVENT(OnRewardedVideoAdFetchFailed),
    SW_EVENT(OnRewardedVideoAdHide),
    SW_EVENT(OnRewardedVideoAdResultComplete),
    SW_EVENT(OnRewardedVideoAdShow),
    SW_EVENT(OnRewardedVideoAdShowFailed),
};
#undef SW_EVENT

TEST_F(FacadeGlue, DebuggerLogsEveryHandlerEventAndASecondOneLogsAgain) {
    auto* go = sw::CreateObject("Debug");
    go->Add<Tarnvale::Ads::Debugging::AdHandlerDebugger>();
    Run(0);
    auto handler = Tarnvale::TarnvaleManager::Advertisement()->AdHandler();
    // Raising "tag-1" on `OnBannerAdError`, for example, must log "OnBannerAdError tag-1".
    for (const auto& e : kDebugged) e.event(*handler).Raise("tag-1");
    for (const auto& e : kDebugged) EXPECT_EQ(Lines(std::string(e.line) + "tag-1"), 1) << e.line;

    go->Add<Tarnvale::Ads::Debugging::AdHandlerDebugger>();
    Run(0);
    // A new tag keeps this round apart from the lines already logged. Each of the two debuggers
    // has its own subscription, so each line is expected twice.
    for (const auto& e : kDebugged) e.event(*handler).Raise("tag-2");
    for (const auto& e : kDebugged) EXPECT_EQ(Lines(std::string(e.line) + "tag-2"), 2) << e.line;
}

}  // namespace
