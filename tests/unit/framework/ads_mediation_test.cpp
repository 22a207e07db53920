/*
 * Tests the two mediation handlers, `Drovan_MediationHandler` and `ChiefMediationHandler`, which
 * request, show and replace banners, interstitials and rewarded videos, and the debug panel they
 * draw. A handler starts on the first frame after it is added and sends its first requests then,
 * so configuration and scene values have to be set before that frame. Results arrive as the
 * simulated frames run and are checked through log lines, `ads::Shown()` and the handler's own ad
 * objects. The panel tests feed recorded taps into one GUI pass and look at the items it drew.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "framework/ads/mediation/chief_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "platform/ui/camera.h"
#include "platform/ui/gui.h"

namespace {

using namespace adstest;
namespace gui = sw::ui::gui;

const std::string kInterstitialNoFill =
    "HandleInterstitialFailedToLoad event received with message: No fill";

// Start-up -------------------------------------------------------------------------------

TEST_F(AdsTest, StartInitialisesAndLoadsAVideoAndAnInterstitialWithConfiguredIds) {
    auto c = ads::Config();
    c.appId = "app-from-file";
    c.interstitialId = "inter-from-file";
    // Applied before the handlers start, because the app id and the interstitial id are taken at
    // start-up.
    Use(c);
    auto& h = StartHandlers();
    EXPECT_EQ(ads::MobileAds::AppId(), "app-from-file");
    ASSERT_TRUE(h.interstitial);
    EXPECT_EQ(h.interstitial->AdUnitId(), "inter-from-file");
    Run(0.6);
    EXPECT_EQ(Lines("HandleRewardBasedVideoLoaded event received"), 1);
    EXPECT_EQ(Lines("HandleInterstitialLoaded event received"), 1);
    EXPECT_TRUE(h.rewardBasedVideo->IsLoaded());
    ASSERT_TRUE(h.rewardBasedVideo->LastRequest());
    EXPECT_TRUE(h.rewardBasedVideo->LastRequest()->testDevices.empty());  // a plain request
}

TEST_F(AdsTest, SceneIdsWinOverTheConfiguration) {
    auto* go = sw::CreateObject("Ads");
    auto* h = go->Add<Drovan_MediationHandler>();
    h->ShowTestSuite = false;
    h->Android_App_id = "scene-app";
    h->Android_Banner_id = "scene-banner";
    // The object is built by hand instead of through `StartHandlers`, which would step a frame
    // before the ids could be set.
    sw::World::Get().Step(kFrame);
    h->RequestBanner("TOP");
    EXPECT_EQ(ads::MobileAds::AppId(), "scene-app");
    EXPECT_EQ(h->bannerView->AdUnitId(), "scene-banner");
    // No interstitial id was set on the component, so this one comes from the configuration: the
    // choice is made for each id separately.
    EXPECT_EQ(h->interstitial->AdUnitId(), ads::Config().interstitialId);
}

TEST_F(AdsTest, HandlerSurvivesSceneLoadsAndIsTheInstance) {
    auto& h = StartHandlers();
    EXPECT_EQ(Drovan_MediationHandler::Instance.get(), &h);
    EXPECT_EQ(h.node().scene(), 0);  // the set that survives scene loads
}

// Preferences seeded on the first run -----------------------------------------------------

struct PrefsCase {
    const char* name;
    bool storeSetVolume;
    int setVolume;
    bool seeded;
};

class FirstRunPrefs : public AdsTest, public ::testing::WithParamInterface<PrefsCase> {};

TEST_P(FirstRunPrefs, SeedsVolumesOnlyWhenSetVolumeIsAbsentOrZero) {
    auto& p = sw::prefs::Global();
    if (GetParam().storeSetVolume) p.SetInt("SetVolume", GetParam().setVolume);
    // Values other than 1 are stored first, so seeding shows as an overwrite. With SetVolume
    // absent or 0 both volumes become 1 and SetVolume becomes 1; with SetVolume already 1, the
    // 0.25 and 0.5 survive.
    p.SetFloat("BGMVolume", 0.25f);
    p.SetFloat("SoundVolume", 0.5f);
    StartHandlers();
    if (GetParam().seeded) {
        EXPECT_EQ(p.GetInt("SetVolume"), 1);
        EXPECT_FLOAT_EQ(p.GetFloat("BGMVolume"), 1.0f);
        EXPECT_FLOAT_EQ(p.GetFloat("SoundVolume"), 1.0f);
    } else {
        EXPECT_EQ(p.GetInt("SetVolume"), GetParam().setVolume);
        EXPECT_FLOAT_EQ(p.GetFloat("BGMVolume"), 0.25f);
        EXPECT_FLOAT_EQ(p.GetFloat("SoundVolume"), 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, FirstRunPrefs,
                         ::testing::Values(PrefsCase{"Absent", false, 0, true},
                                           PrefsCase{"StoredZero", true, 0, true},
                                           PrefsCase{"LaterRun", true, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Banners --------------------------------------------------------------------------------

struct PositionCase {
    const char* text;
    ads::AdPosition want;
};

class BannerPositions : public AdsTest, public ::testing::WithParamInterface<PositionCase> {};

// The text is compared exactly, so a different case, a trailing space or an empty text all end up
// at the top.
TEST_P(BannerPositions, OnlyExactBottomGoesToTheBottom) {
    auto& h = StartHandlers();
    h.RequestBanner(GetParam().text);
    ASSERT_TRUE(h.bannerView);
    // The position is fixed by the request itself; the banner counts as shown only after its load
    // has come in.
    EXPECT_EQ(h.bannerView->Position(), GetParam().want);
    Run(0.6);
    EXPECT_EQ(ads::Shown().banners, std::vector<ads::AdPosition>{GetParam().want});
    EXPECT_EQ(Lines("HandleAdLoaded event received"), 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, BannerPositions,
                         ::testing::Values(PositionCase{"BOTTOM", ads::AdPosition::Bottom},
                                           PositionCase{"bottom", ads::AdPosition::Top},
                                           PositionCase{"TOP", ads::AdPosition::Top},
                                           PositionCase{"Bottom ", ads::AdPosition::Top},
                                           PositionCase{"", ads::AdPosition::Top}));

TEST_F(AdsTest, ASecondBannerRequestDestroysTheFirstBeforeCreating) {
    auto& h = StartHandlers();
    h.RequestBanner("TOP");
    Run(0.6);
    // A second owner of the first banner, so that it can still be asked about its state after the
    // handler has let go of it.
    auto first = h.bannerView;
    h.RequestBanner("BOTTOM");
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(h.bannerView, first);
    Run(0.6);
    EXPECT_EQ(ads::Shown().banners, std::vector<ads::AdPosition>{ads::AdPosition::Bottom});
}

TEST_F(AdsTest, BannerLoadFailureIsLogged) {
    // A fill of 0 makes every load fail, the start-up ones included.
    Use(Never());
    auto& h = StartHandlers();
    h.RequestBanner("BOTTOM");
    Run(0.6);
    EXPECT_EQ(Lines("HandleFailedToReceiveAd event received with message: No fill"), 1);
}

// Interstitials --------------------------------------------------------------------------

TEST_F(AdsTest, ShowInterstitialWithNoneLoadedKeepsTheBanner) {
    auto& h = StartHandlers();  // the interstitial is still loading
    h.RequestBanner("BOTTOM");
    h.ShowInterstitial();
    EXPECT_EQ(Lines("Interstitial is not ready yet"), 1);
    // The banner is given up only when an interstitial really opens, so a show that comes too
    // early does not cost the one on screen.
    EXPECT_TRUE(h.bannerView);
    Run(0.6);
    EXPECT_EQ(ads::Shown().banners.size(), 1u);
    EXPECT_EQ(ads::Shown().fullscreen, ads::FullscreenAd::None);
}

TEST_F(AdsTest, ShowInterstitialWhenLoadedRemovesTheBannerAndLoadsTheNextOnClose) {
    auto& h = StartHandlers();
    h.RequestBanner("BOTTOM");
    Run(0.6);
    h.ShowInterstitial();
    // The banner is dropped within the call itself, before a frame has run.
    EXPECT_FALSE(h.bannerView);
    Run(0.1);
    EXPECT_EQ(ads::Shown().fullscreen, ads::FullscreenAd::Interstitial);
    EXPECT_TRUE(ads::Shown().banners.empty());
    EXPECT_EQ(Lines("HandleInterstitialOpened event received"), 1);
    Run(1.0);
    ASSERT_TRUE(ads::PressClose());
    Run(0.6);
    EXPECT_EQ(Lines("HandleInterstitialClosed event received"), 1);
    // One load from start-up and one requested when the interstitial closed.
    EXPECT_EQ(Lines("HandleInterstitialLoaded event received"), 2);
    EXPECT_TRUE(h.interstitial->IsLoaded());
}

// The retry budget belongs to the handler and is not refilled by a new request. The start-up
// request fails and is retried twice, giving 3 lines; the manual request then adds a fourth and no
// more.
TEST_F(AdsTest, InterstitialRetriesAfterTheFirstTwoFailuresOfARunOnly) {
    Use(Never());
    auto& h = StartHandlers();
    Run(3.0);
    EXPECT_EQ(Lines(kInterstitialNoFill), 3);  // the first failure and two retries
    h.RequestInterstitial();                   // as the debug panel may
    Run(3.0);
    EXPECT_EQ(Lines(kInterstitialNoFill), 4);  // logged, not retried
    // The video request has no retry: after more than six seconds there is still only the failure
    // from start-up.
    EXPECT_EQ(Lines("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 1);
}

// Rewarded video -------------------------------------------------------------------------

TEST_F(AdsTest, RewardedVideoEventsAreLoggedAndTheHandlerLoadsNoNextOne) {
    auto& h = StartHandlers();
    Run(0.6);
    h.RequestBanner("TOP");
    h.ShowRewardBasedVideo();
    EXPECT_FALSE(h.bannerView);
    // Runs a second beyond the end of the video, long enough for a follow-up load to finish if the
    // handler had asked for one. Requesting the next video is left to the glue, so the count of
    // loaded videos stays at 1.
    Run(ads::Config().rewardedSeconds + 1.0);
    for (const char* line : {"HandleRewardBasedVideoOpened event received",
                             "HandleRewardBasedVideoStarted event received",
                             "HandleRewardBasedVideoRewarded event received for 10 coins",
                             "HandleRewardBasedVideoClosed event received"})
        EXPECT_EQ(Lines(line), 1) << line;
    EXPECT_EQ(Lines("HandleRewardBasedVideoLoaded event received"), 1);
    EXPECT_FALSE(h.rewardBasedVideo->IsLoaded());
}

TEST_F(AdsTest, ShowRewardedVideoWithNoneLoadedOnlyLogs) {
    auto& h = StartHandlers();
    h.RequestBanner("TOP");
    // Called before a frame has passed since the handler's start, so the video is still loading.
    h.ShowRewardBasedVideo();
    EXPECT_EQ(Lines("Reward based video ad is not ready yet"), 1);
    EXPECT_TRUE(h.bannerView);
}

TEST_F(AdsTest, EventsForADestroyedHandlerAreDropped) {
    auto& h = StartHandlers();
    // The video object is shared and outlives the handler. Holding on to it lets the test see that
    // no subscription to the destroyed handler is left.
    auto video = h.rewardBasedVideo;
    sw::Destroy(&h.node());
    sw::World::Get().Step(kFrame);
    EXPECT_EQ(video->OnAdLoaded.Count(), 0u);  // its subscriptions on the shared video went too
    // The interstitial requested at start-up is still on its way at this point. The wait covers
    // its usual load time, so a line from the destroyed handler would have appeared by the end of
    // it.
    Run(0.6);
    EXPECT_EQ(Lines("HandleInterstitialLoaded event received"), 0);
}

TEST_F(AdsTest, ChiefUsesTargetedRequestsAndLoadsTheNextVideoAfterAClose) {
    auto* chief = sw::CreateObject("Chief")->Add<ChiefMediationHandler>();
    sw::World::Get().Step(kFrame);
    EXPECT_EQ(ChiefMediationHandler::Instance.get(), chief);
    // This handler does not seed the volume preferences, unlike the other one.
    EXPECT_FALSE(sw::prefs::Global().HasKey("SetVolume"));
    auto request = chief->rewardBasedVideo->LastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->testDevices,
              (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(request->keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(request->gender, ads::Gender::Male);
    EXPECT_EQ(request->birthday, (ads::Date{1985, 1, 1}));
    // The request carries an explicit false here, yet `IsChildDirected` below reports true, so a
    // single request cannot switch the global setting off.
    EXPECT_EQ(request->tagForChildDirectedTreatment, std::optional<bool>(false));
    EXPECT_EQ(request->extras,
              (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
    EXPECT_TRUE(request->IsChildDirected());  // the global setting of a children's game holds
    Run(0.6);
    chief->ShowRewardBasedVideo();
    Run(0.1);
    // Closed after a tenth of a second, long before a reward: the next load follows the close and
    // does not depend on the video having been watched.
    ASSERT_TRUE(ads::PressClose());
    Run(0.6);
    EXPECT_EQ(Lines("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_EQ(Lines("HandleRewardBasedVideoLoaded event received"), 2);
}

TEST_F(AdsTest, ChiefNeverRetriesAFailedInterstitial) {
    Use(Never());
    sw::CreateObject("Chief")->Add<ChiefMediationHandler>();
    // The same wait in which the other handler logs three failures; one line means that no retry
    // was made.
    Run(3.0);
    EXPECT_EQ(Lines(kInterstitialNoFill), 1);
}

// Debug panel ----------------------------------------------------------------------------

struct FpsCase {
    float deltaTime;
    const char* text;
};

class FpsReadout : public ::testing::TestWithParam<FpsCase> {};

// The rate is one over the frame time, rounded: 59.6 gives 60, 59.4 gives 59, and a frame of 2 s
// gives 0.5, which rounds up to 1. A time of zero has no rate and shows dashes.
TEST_P(FpsReadout, ShowsTheNearestWholeNumber) {
    EXPECT_EQ(Mediation::FpsText(GetParam().deltaTime), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rates, FpsReadout,
                         ::testing::Values(FpsCase{1 / 59.6f, "60 fps"},
                                           FpsCase{1 / 59.4f, "59 fps"},
                                           FpsCase{1 / 30.f, "30 fps"}, FpsCase{2.f, "1 fps"},
                                           FpsCase{0.f, "-- fps"}));

// Worked through: 0 + (0.5 - 0) * 0.1 = 0.05, and 0.02 + (0.01 - 0.02) * 0.1 = 0.019.
TEST(SmoothDeltaTime, MovesATenthOfTheWayToTheLastFrame) {
    EXPECT_FLOAT_EQ(Mediation::SmoothDeltaTime(0.f, 0.5f), 0.05f);
    EXPECT_FLOAT_EQ(Mediation::SmoothDeltaTime(0.02f, 0.01f), 0.019f);
}

class PanelTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        gui::Reset();
        sw::ui::SetViewport(sw::render::Viewport::Fit(W, H));
    }
    void TearDown() override {
        // The GUI state and the viewport are global, so the reference size is put back for tests
        // that run afterwards.
        gui::Reset();
        sw::ui::SetViewport(
            sw::render::Viewport::Fit(sw::render::kReferenceWidth, sw::render::kReferenceHeight));
        AdsTest::TearDown();
    }
    // Draws the component's panel once and returns what was drawn. A tap has to be recorded before
    // the call, and taps are cleared afterwards, so one tap can press a button in one pass only.
    static std::vector<sw::render::DrawItem> Pass(sw::Behaviour& b) {
        gui::BeginPass();
        b.OnDebugGui();
        gui::EndPass();
        gui::ClearTaps();
        return gui::LastPassItems();
    }
    // Finds a text item by its complete caption, line break included, and returns null when there
    // is none. The pointer leads into `items`, so that vector must outlive it and stay unchanged.
    static const sw::render::DrawItem* Text(const std::vector<sw::render::DrawItem>& items,
                                            const std::string& text) {
        for (const auto& d : items)
            if (d.kind == sw::render::DrawKind::Text && d.text == text) return &d;
        return nullptr;
    }
    // Round numbers that differ from each other, so positions are easy to work out and a mix-up of
    // width and height would show.
    static constexpr int W = 1000, H = 500;
};

TEST_F(PanelTest, DrawsNothingWithTheTestSuiteOff) {
    auto& h = StartHandlers();
    EXPECT_TRUE(Pass(h).empty());
}

TEST_F(PanelTest, LaysOutTheReadoutAndButtonsAtFractionsOfTheScreen) {
    auto& h = StartHandlers();
    h.ShowTestSuite = true;
    // The message is set through a static function and is not tied to this handler, which is why
    // the test empties it again at the end.
    Drovan_MediationHandler::OutputMessage("hello");
    auto items = Pass(h);
    const auto* fps = items.empty() ? nullptr : &items.front();
    ASSERT_TRUE(fps);
    // One frame has run, so the smoothed time has moved a tenth of the way from 0 to 1/60 s. That
    // is about 0.00167 s and reads as 600 fps.
    EXPECT_EQ(fps->text, Mediation::FpsText(0.1f * static_cast<float>(kFrame)));
    EXPECT_EQ(fps->size.x, W);
    EXPECT_EQ(fps->size.y, H);
    EXPECT_EQ(fps->fontSize, 30);  // 500 * 0.06
    EXPECT_EQ(fps->hAlign, sw::render::HAlign::Right);
    EXPECT_EQ(fps->vAlign, sw::render::VAlign::Bottom);
    EXPECT_EQ(fps->color, (sw::Color{0, 0, 0.5f, 1}));

    struct Where {
        const char* caption;
        float x, y;
    };
    // Horizontal values are fractions of 1000 and vertical ones of 500: the columns start at 0.1
    // and 0.55, a button is 0.35 wide and 0.15 high, and the rows checked lie at 0.05, 0.75, 0.4
    // and 0.575.
    for (Where w :
         {Where{"Request\nBanner", 100, 25}, Where{"Destroy\nInterstitial", 100, 375},
          Where{"Request\nRewarded Video", 550, 200}, Where{"Show\nRewarded Video", 550, 287.5f}}) {
        const auto* b = Text(items, w.caption);
        ASSERT_TRUE(b) << w.caption;
        EXPECT_FLOAT_EQ(b->position.x, w.x) << w.caption;
        EXPECT_FLOAT_EQ(b->position.y, w.y) << w.caption;
        EXPECT_FLOAT_EQ(b->size.x, 350) << w.caption;
        EXPECT_FLOAT_EQ(b->size.y, 75) << w.caption;
        EXPECT_EQ(b->fontSize, 35) << w.caption;  // 1000 * 0.035
    }
    const auto* out = Text(items, "hello");
    ASSERT_TRUE(out);
    EXPECT_FLOAT_EQ(out->position.x, 550);
    EXPECT_FLOAT_EQ(out->position.y, 462.5f);
    Drovan_MediationHandler::OutputMessage("");
}

TEST_F(PanelTest, APressedButtonRunsItsAction) {
    auto& h = StartHandlers();
    h.ShowTestSuite = true;
    // The button spans x from 100 to 450 and y from 25 to 100. Press and release differ but both
    // lie inside, which counts as a press.
    gui::RecordTap({110, 30}, {120, 40});  // inside "Request\nBanner"
    Pass(h);
    ASSERT_TRUE(h.bannerView);
    EXPECT_EQ(h.bannerView->Position(), ads::AdPosition::Bottom);
    gui::RecordTap({110, 30}, {600, 40});  // released outside: no press
    // A press would have replaced the banner with a new object, so an unchanged pointer shows that
    // the button did not act.
    auto before = h.bannerView;
    Pass(h);
    EXPECT_EQ(h.bannerView, before);
}

TEST_F(PanelTest, ChiefAlwaysDrawsItsPanelWithTheNativeAdButtons) {
    auto* chief = sw::CreateObject("Chief")->Add<ChiefMediationHandler>();
    sw::World::Get().Step(kFrame);
    auto items = Pass(*chief);
    // Drawn without a switch being set; the other handler draws its panel only when
    // `ShowTestSuite` is on.
    EXPECT_TRUE(Text(items, "Request Native\nExpress Ad"));
    EXPECT_TRUE(Text(items, "Destroy Native\nExpress Ad"));
    gui::RecordTap({110, 30}, {110, 30});  // "Request\nBanner": always at the top
    Pass(*chief);
    // Also gives the interstitial requested at start-up time to load, which the tap on "Show"
    // below depends on.
    Run(0.6);
    EXPECT_EQ(ads::Shown().banners, std::vector<ads::AdPosition>{ads::AdPosition::Top});
    gui::RecordTap({110, 300}, {110, 300});  // "Show\nInterstitial": the banner stays under it
    Pass(*chief);
    EXPECT_TRUE(ads::IsFullscreenAdShowing());
    EXPECT_EQ(ads::Shown().banners, std::vector<ads::AdPosition>{ads::AdPosition::Top});
}

}  // namespace
