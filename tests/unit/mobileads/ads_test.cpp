#include <memory>
#include <stdexcept>

#include "platform/core/random.h"
#include "tests/unit/mobileads/ads_fixture.h"

namespace sw::mobileads::testing {
namespace {

AdRequest Plain() {
    return AdRequest::Builder().Build();
}

// The load time is read from the current configuration, so a test that changes it must do so
// before this call. The handlers point into rec, which therefore has to outlive the ad.
std::shared_ptr<InterstitialAd> LoadedInterstitial(Recorder& rec) {
    auto ad = std::make_shared<InterstitialAd>("test-interstitial");
    rec.Watch(*ad);
    ad->LoadAd(Plain());
    AdsTest::Run(Config().loadSeconds);
    return ad;
}

// ---- loading ----

struct FillCase {
    // The name becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    // Only 1 and 0 are used here, which makes the outcome of every load certain; values in between
    // have a test of their own.
    double fill;
    const char* expected;
};

class FillTest : public AdsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, DecidesEveryLoad) {
    AdsConfig c;
    c.fill = GetParam().fill;
    Use(c);
    Recorder rec;
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 5; ++i) {
        ads.push_back(std::make_shared<InterstitialAd>("test-interstitial"));
        // The recorder is attached before LoadAd, so no event can be missed.
        rec.Watch(*ads.back());
        ads.back()->LoadAd(Plain());
    }
    Run(c.loadSeconds);
    // One event per ad, five in all: none is lost and none is raised twice.
    EXPECT_EQ(rec.Events(), Events(5, GetParam().expected));
    for (const auto& ad : ads) EXPECT_EQ(ad->IsLoaded(), GetParam().fill == 1.0);
}

INSTANTIATE_TEST_SUITE_P(Fill, FillTest,
                         ::testing::Values(FillCase{"always", 1.0, "loaded"},
                                           FillCase{"never", 0.0, "failed:No fill"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdsTest, FillProbabilityDrawsFromTheSeededRandom) {
    AdsConfig c;
    c.fill = 0.5;
    Use(c);
    constexpr int kLoads = 40;
    // The expected outcomes are drawn first, and the same seed is then set again for the real
    // loads. This works only while each load takes exactly one draw, in the order of the LoadAd
    // calls; an extra draw anywhere would shift the rest.
    random::Seed(1234);
    Events expected;
    for (int i = 0; i < kLoads; ++i)
        expected.push_back(random::Value() < 0.5f ? "loaded" : "failed:No fill");
    // The seed must give both outcomes. With 40 equal results the comparison could not show a
    // wrong order.
    ASSERT_NE(std::count(expected.begin(), expected.end(), "loaded"), 0);
    ASSERT_NE(std::count(expected.begin(), expected.end(), "loaded"), kLoads);

    random::Seed(1234);
    Recorder rec;
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < kLoads; ++i) {
        ads.push_back(std::make_shared<InterstitialAd>("test-interstitial"));
        rec.Watch(*ads.back());
        ads.back()->LoadAd(Plain());
    }
    Run(c.loadSeconds);
    EXPECT_EQ(rec.Events(), expected);
}

struct LatencyCase {
    double loadSeconds;
    double step;
};

class LatencyTest : public AdsTest, public ::testing::WithParamInterface<LatencyCase> {};

TEST_P(LatencyTest, ReportsNotBeforeLoadSecondsAndInTheFrameThatReachesThem) {
    AdsConfig c;
    c.loadSeconds = GetParam().loadSeconds;
    Use(c);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>("test-interstitial");
    rec.Watch(*ad);
    ad->LoadAd(Plain());
    // For 0.5 seconds in steps of 0.1 this gives 5 frames. The first passes no time, so the loop
    // ends at 0.4 and the frame after it reaches 0.5. Rounding is used because the quotient may
    // fall just below a whole number.
    int frames = static_cast<int>(std::lround(c.loadSeconds / GetParam().step));
    for (int i = 0; i < frames; ++i) {
        Frame(i == 0 ? 0 : GetParam().step);
        EXPECT_TRUE(rec.Events().empty()) << "frame " << i;
        EXPECT_FALSE(ad->IsLoaded());
    }
    // Sums of 0.1 or 1/60 are not exact, and the load must still be reported in this frame and not
    // one later.
    Frame(GetParam().step);
    EXPECT_EQ(rec.Events(), Events{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Latency, LatencyTest,
                         ::testing::Values(LatencyCase{0.5, 0.25}, LatencyCase{0.5, 0.1},
                                           LatencyCase{2.0, 1.0 / 60}));

TEST_F(AdsTest, ZeroLatencyLoadReportsOnTheNextTick) {
    AdsConfig c;
    c.loadSeconds = 0;
    Use(c);
    Recorder rec;
    auto ad = std::make_shared<BannerView>("b", AdSize::SmartBanner, AdPosition::Top);
    rec.Watch(*ad);
    ad->LoadAd(Plain());
    // Even without any delay nothing is raised inside LoadAd, so a caller may rely on the call
    // returning before its handlers run.
    EXPECT_TRUE(rec.Events().empty());
    Frame();
    EXPECT_EQ(rec.Events(), Events{"loaded"});
}

// ---- interstitials ----

TEST_F(AdsTest, HeadlessInterstitialOpensAndClosesAfterShowSeconds) {
    // In headless mode nobody can press the close button, so the ad closes by itself when its time
    // is up.
    SetHeadless(true);
    Recorder rec;
    auto ad = LoadedInterstitial(rec);
    ad->Show();
    // Show takes the screen and uses up the load immediately; only the "opening" event waits for
    // the next frame.
    EXPECT_TRUE(IsFullscreenAdShowing());
    EXPECT_FALSE(ad->IsLoaded());
    Frame();
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening"}));

    Frame(0.5);
    EXPECT_EQ(Shown().fullscreen, FullscreenAd::Interstitial);
    EXPECT_DOUBLE_EQ(Shown().secondsShown, 0.5);
    // The close button is missing at 0.5 seconds and present at 1.
    EXPECT_FALSE(Shown().closeVisible);
    Frame(0.5);
    EXPECT_TRUE(Shown().closeVisible);

    // The time shown is now 0.5 + 0.5 + 1.75 = 2.75 seconds, so the ad is still up. The next
    // quarter second reaches 3 and closes it.
    Frame(1.75);
    EXPECT_TRUE(IsFullscreenAdShowing());
    Frame(0.25);
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "closed"}));
    EXPECT_FALSE(IsFullscreenAdShowing());

    ad->Show();  // one show per load
    Run(5);
    EXPECT_EQ(rec.Events().size(), 3u);
    EXPECT_FALSE(IsFullscreenAdShowing());
}

TEST_F(AdsTest, InterstitialClosesWhenItsCloseButtonIsPressed) {
    Recorder rec;
    auto ad = LoadedInterstitial(rec);
    EXPECT_FALSE(PressClose()) << "nothing shown";
    ad->Show();
    Frame(0.5);
    EXPECT_FALSE(PressClose()) << "button not there yet";
    Frame(0.5);
    EXPECT_TRUE(PressClose());
    // The press frees the screen at once, and the "closed" event follows with the next frame.
    EXPECT_FALSE(IsFullscreenAdShowing());
    Frame();
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "closed"}));
    EXPECT_FALSE(PressClose());
}

TEST_F(AdsTest, WithoutHeadlessAnInterstitialStaysUntilClosed) {
    Recorder rec;
    auto ad = LoadedInterstitial(rec);
    ad->Show();
    // Ten seconds are well past the point where the headless ad closes, so the difference is the
    // mode alone.
    Run(10);
    EXPECT_TRUE(IsFullscreenAdShowing());
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening"}));
}

TEST_F(AdsTest, ShowDoesNothingUnlessLoadedAndTheScreenIsFree) {
    Recorder rec;
    auto notYet = std::make_shared<InterstitialAd>("test-interstitial");
    rec.Watch(*notYet);
    notYet->LoadAd(Plain());
    // A Show that comes too early is not remembered: the ad does not open when its load arrives
    // later.
    notYet->Show();
    EXPECT_FALSE(IsFullscreenAdShowing());

    // The run inside this helper also completes the load of notYet, which is why two "loaded"
    // events are expected.
    auto first = LoadedInterstitial(rec);
    first->Show();
    notYet->Show();  // loaded by now, but the screen is taken
    Frame();
    EXPECT_EQ(rec.Events(), (Events{"loaded", "loaded", "opening"}));
    // A Show refused because the screen is taken leaves the load unused, so the ad can still be
    // shown later.
    EXPECT_TRUE(notYet->IsLoaded());
}

// ---- rewarded video ----

class RewardedTest : public AdsTest {
  protected:
    void LoadAndShow() {
        // Instance hands out one shared object, so the ad unit is given to LoadAd and not to a
        // constructor.
        video = RewardBasedVideoAd::Instance();
        rec.Watch(*video);
        video->LoadAd(Plain(), "test-rewarded");
        Run(Config().loadSeconds);
        ASSERT_TRUE(video->IsLoaded());
        video->Show();
        Frame();
    }
    Recorder rec;
    std::shared_ptr<RewardBasedVideoAd> video;
};

TEST_F(RewardedTest, PlaysThenRewardsAndCloses) {
    LoadAndShow();
    EXPECT_EQ(video->AdUnitId(), "test-rewarded");
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "started"}));
    Frame(2);
    EXPECT_EQ(Shown().fullscreen, FullscreenAd::RewardedVideo);
    // Two seconds have passed and three are left of a five-second video. The next frame stops at
    // 4.75, just short of the reward.
    EXPECT_DOUBLE_EQ(Shown().secondsLeft, 3);
    Frame(2.75);
    EXPECT_EQ(rec.Events().size(), 3u);
    Frame(0.25);
    // The reward comes before the close in the same frame, so a handler of "closed" can already
    // know whether the video was earned.
    EXPECT_EQ(rec.Events(),
              (Events{"loaded", "opening", "started", "rewarded:coins 10", "closed"}));
    EXPECT_FALSE(IsFullscreenAdShowing());
}

TEST_F(RewardedTest, RewardComesFromTheConfiguration) {
    AdsConfig c;
    c.reward = {"gems", 2.5};
    c.rewardedSeconds = 1;
    Use(c);
    LoadAndShow();
    Run(1);
    // The reward is the fourth event, after "loaded", "opening" and "started".
    EXPECT_EQ(rec.Events().at(3), "rewarded:gems 2.5");
}

TEST_F(RewardedTest, ClosedEarlyReportsClosedWithoutReward) {
    LoadAndShow();
    Frame(2);
    // The close button is there while the video still runs, and using it gives up the reward. The
    // ten seconds below show that none follows late.
    EXPECT_TRUE(Shown().closeVisible);
    EXPECT_TRUE(PressClose());
    Run(10);
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "started", "closed"}));
}

TEST_F(RewardedTest, ResetGivesANewObjectAndSilencesTheOld) {
    LoadAndShow();
    ResetForTests();
    // The test still holds the old object, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(RewardBasedVideoAd::Instance(), video);
    EXPECT_TRUE(video->IsDestroyed());
    Run(10);
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "started"}));
}

// ---- threads ----

TEST_F(AdsTest, BackgroundModeRaisesFromAWorkerThreadInOrder) {
    AdsConfig c;
    c.eventThread = EventThread::Background;
    Use(c);
    SetHeadless(true);
    Recorder rec;
    auto ad = LoadedInterstitial(rec);
    ad->Show();
    // Headless mode closes the ad after this time, which gives a full life of three events to
    // check the thread on.
    Run(c.showSeconds);
    ASSERT_EQ(rec.Events(), (Events{"loaded", "opening", "closed"}));
    auto threads = rec.Threads();
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        // A single worker is what keeps the events in order; with several, "closed" could overtake
        // "opening".
        EXPECT_EQ(id, threads.front()) << "one worker raises them all";
    }
}

// A fixed-step run may not wait for a thread to wake up: the Tick that makes events due hands
// them over and returns only once the worker has raised them.
TEST_F(AdsTest, HeadlessBackgroundTickReturnsWithItsEventsRaised) {
    AdsConfig c;
    c.eventThread = EventThread::Background;
    Use(c);
    SetHeadless(true);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>("test-interstitial");
    rec.Watch(*ad);
    ad->LoadAd(Plain());
    // Tick is called directly, since Run and Frame wait for the worker themselves and would hide a
    // Tick that returns too early. Thirty frames of 1/60 add up to 0.5 seconds.
    for (int frame = 0; frame < 30; ++frame) Tick(1.0 / 60);  // the frame that reaches 0.5 s
    ASSERT_EQ(rec.Events(), (Events{"loaded"}));
    EXPECT_NE(rec.Threads().front(), std::this_thread::get_id());
    ad->Show();
    Tick(1.0 / 60);
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening"}));
}

TEST_F(AdsTest, BackgroundHandlersMayCallBackIntoTheStandIn) {
    AdsConfig c;
    c.eventThread = EventThread::Background;
    Use(c);
    Recorder rec;
    auto ad = std::make_shared<InterstitialAd>("test-interstitial");
    InterstitialAd* raw = ad.get();  // a captured shared_ptr would keep the ad alive forever
    rec.Watch(*ad);
    // As a mediation handler may: show when loaded, close on leaving, destroy when closed.
    ad->OnAdLoaded.Connect([raw] { raw->Show(); });
    ad->OnAdLeavingApplication.Connect([] { EXPECT_TRUE(PressClose()); });
    ad->OnAdClosed.Connect([raw] { raw->Destroy(); });
    ad->LoadAd(Plain());
    Run(c.loadSeconds);
    // The close button must be visible before the ad is tapped, because the leaving handler
    // expects its PressClose to succeed.
    Frame(kCloseButtonDelaySeconds);
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening"}));
    ASSERT_TRUE(PressAd());
    // One frame raises "left", whose handler presses close; the "closed" event caused by that is
    // given a second frame.
    Frame();
    Frame();
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "left", "closed"}));
    EXPECT_TRUE(ad->IsDestroyed());
}

// ---- banners and lifetimes ----

TEST_F(AdsTest, LoadedBannersAreOnScreenUntilDestroyed) {
    auto top = std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Top);
    auto bottom =
        std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    top->LoadAd(Plain());
    bottom->LoadAd(Plain());
    // A banner that is still loading takes no place on the screen.
    EXPECT_TRUE(Shown().banners.empty());
    Run(Config().loadSeconds);
    EXPECT_EQ(Shown().banners, (std::vector{AdPosition::Top, AdPosition::Bottom}));
    // Banners do not count as full-screen ads, so they never block an interstitial.
    EXPECT_FALSE(IsFullscreenAdShowing());
    top->Destroy();
    EXPECT_EQ(Shown().banners, std::vector{AdPosition::Bottom});
    // This drops the last reference without a call to Destroy.
    bottom.reset();
    EXPECT_TRUE(Shown().banners.empty()) << "a freed banner leaves the screen too";
}

struct DestroyCase {
    const char* name;
    EventThread thread;
    // Destroying before the load leaves a pending event that must be dropped; destroying after it
    // leaves a visible banner that must vanish. Both are tried with either event thread.
    bool afterLoad;
};

class DestroyTest : public AdsTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTest, DestroyedBannerRaisesNothingMore) {
    AdsConfig c;
    c.eventThread = GetParam().thread;
    Use(c);
    Recorder rec;
    auto banner = std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Top);
    rec.Watch(*banner);
    banner->LoadAd(Plain());
    if (GetParam().afterLoad) Run(c.loadSeconds);
    // The snapshot is empty when the banner is destroyed before loading and holds one "loaded"
    // otherwise, so one comparison serves both cases.
    Events before = rec.Events();
    banner->Destroy();
    EXPECT_FALSE(PressAd()) << "nothing left to tap";
    // A destroyed banner stays destroyed: a new load is ignored and does not bring it back.
    banner->LoadAd(Plain());
    Run(5);
    EXPECT_EQ(rec.Events(), before);
    EXPECT_TRUE(Shown().banners.empty());
    EXPECT_FALSE(banner->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Destroy, DestroyTest,
    ::testing::Values(DestroyCase{"MainBeforeLoad", EventThread::Main, false},
                      DestroyCase{"MainAfterLoad", EventThread::Main, true},
                      DestroyCase{"BackgroundBeforeLoad", EventThread::Background, false},
                      DestroyCase{"BackgroundAfterLoad", EventThread::Background, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdsTest, DestroyedByAnEarlierHandlerOfTheSameFrameRaisesNothing) {
    Recorder rec;
    auto first = std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Top);
    auto second =
        std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    // Both loads fall due in the same tick, and first was asked first. Its handler therefore runs
    // while the event of second is already due, so the check for a destroyed ad has to be made at
    // the moment of raising.
    first->OnAdLoaded.Connect([&] { second->Destroy(); });
    rec.Watch(*second);
    first->LoadAd(Plain());
    second->LoadAd(Plain());
    Run(Config().loadSeconds);
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_EQ(Shown().banners, std::vector{AdPosition::Top});
}

TEST_F(AdsTest, FreedAdsPendingEventsAreDropped) {
    AdsConfig c;
    c.eventThread = EventThread::Background;
    Use(c);
    SetHeadless(true);
    // The worker writes this plain counter, and the test reads it only after Run has waited for
    // the worker.
    int raised = 0;
    {
        auto ad = std::make_shared<InterstitialAd>("test-interstitial");
        ad->OnAdLoaded.Connect([&] { ++raised; });
        ad->OnAdClosed.Connect([&] { ++raised; });
        ad->LoadAd(Plain());
        Run(c.loadSeconds);
        // The ad is freed at the end of this block with its closing still to come. The screen has
        // to be free straight away, and only the earlier "loaded" is counted.
        ad->Show();
    }
    EXPECT_FALSE(IsFullscreenAdShowing());
    Run(10);
    EXPECT_EQ(raised, 1);
}

TEST_F(AdsTest, TappingABannerOpensLeavesAndCloses) {
    Recorder rec;
    auto banner =
        std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    rec.Watch(*banner);
    EXPECT_FALSE(PressAd());
    banner->LoadAd(Plain());
    Run(Config().loadSeconds);
    EXPECT_TRUE(PressAd());
    Frame();
    // One tap gives all three events in one frame; a banner has no page to stay on, so it closes
    // without a second press.
    EXPECT_EQ(rec.Events(), (Events{"loaded", "opening", "left", "closed"}));
}

// The strip the player taps belongs to the newest banner at that edge; the other edge's banner
// and older ones there hear nothing.
TEST_F(AdsTest, PressingABannerEdgeTapsTheNewestBannerThere) {
    // The recorders are declared before the banners, so they are destroyed after them and the
    // handlers stay valid.
    Recorder older, newer, top;
    auto make = [](AdPosition p, Recorder& rec) {
        auto b = std::make_shared<BannerView>("test-banner", AdSize::SmartBanner, p);
        rec.Watch(*b);
        b->LoadAd(Plain());
        return b;
    };
    auto a = make(AdPosition::Bottom, older);
    auto b = make(AdPosition::Bottom, newer);
    EXPECT_FALSE(PressBanner(AdPosition::Top)) << "nothing is there yet";
    Run(Config().loadSeconds);
    // Two banners are loaded at the bottom by now, and a press at the top must not reach them.
    EXPECT_FALSE(PressBanner(AdPosition::Top));
    // This banner loads last, so it is the newest of all. The press at the bottom must still go to
    // the newest one at that edge.
    auto t = make(AdPosition::Top, top);
    Run(Config().loadSeconds);
    EXPECT_TRUE(PressBanner(AdPosition::Bottom));
    Frame();
    EXPECT_EQ(older.Events(), (Events{"loaded"}));
    EXPECT_EQ(newer.Events(), (Events{"loaded", "opening", "left", "closed"}));
    EXPECT_EQ(top.Events(), (Events{"loaded"}));
    b->Destroy();
    // With the newer banner gone, the older one at the same edge takes the tap.
    EXPECT_TRUE(PressBanner(AdPosition::Bottom));
    Frame();
    EXPECT_EQ(older.Events(), (Events{"loaded", "opening", "left", "closed"}));
}

TEST_F(AdsTest, AdsMustBeSharedOwned) {
    // This object has no shared owner. LoadAd refuses it with an exception, so nothing is left
    // pending for an ad whose lifetime cannot be followed.
    BannerView onStack("test-banner", AdSize::SmartBanner, AdPosition::Top);
    EXPECT_THROW(onStack.LoadAd(Plain()), std::logic_error);
}

// ---- requests ----

TEST_F(AdsTest, LoadKeepsTheRequestWithTheGlobalConfiguration) {
    AdsConfig c;
    // Both settings belong to the configuration and not to the request, yet the kept request must
    // carry them beside its own keyword.
    c.maxAdContentRating = "PG";
    c.childDirected = false;
    Use(c);
    auto ad = std::make_shared<InterstitialAd>("test-interstitial");
    ad->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
    ASSERT_TRUE(ad->LastRequest().has_value());
    EXPECT_EQ(ad->LastRequest()->keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(ad->LastRequest()->configuration, (RequestConfiguration{false, "PG"}));
    EXPECT_EQ(ad->AdUnitId(), "test-interstitial");
}

TEST_F(AdsTest, InitializeRecordsTheAppId) {
    // Initialization starts out false for each test, so this check does not depend on which tests
    // ran before.
    EXPECT_FALSE(MobileAds::IsInitialized());
    MobileAds::Initialize(Config().appId);
    EXPECT_TRUE(MobileAds::IsInitialized());
    EXPECT_EQ(MobileAds::AppId(), "test-app");
}

}  // namespace
}  // namespace sw::mobileads::testing
