// The loading screen's covered sequences, frame by frame at 60 frames a second.
#include "framework/loading/loading_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/mediation/drovan_mediation_handler.h"
#include "framework/ads/mediation/mediation_common.h"
#include "framework/tarnvale_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace {

using Tarnvale::LoadingScreen::Impl::LoadingScreen;
namespace Api = Tarnvale::LoadingScreen::Api;

// Background loads that finish when the test says so.
class ManualLoader : public Api::ISceneLoader {
  public:
    std::string LoadedLevelName() override { return ""; }
    int LoadedLevelIndex() override { return 0; }
    int LevelCount() override { return 0; }
    void LoadScene(const std::string&, Api::LoadMode) override {}
    void LoadScene(int, Api::LoadMode) override {}
    // Each request gets a fresh, unfinished operation, and the loader keeps a shared reference to
    // it so that Finish can complete it later from outside the sequence.
    Api::AsyncOperation LoadSceneAsync(const std::string& name, Api::LoadMode) override {
        requested.push_back(name);
        last = std::make_shared<sw::scenes::AsyncOperation>();
        return last;
    }
    Api::AsyncOperation LoadSceneAsync(int, Api::LoadMode) override { return nullptr; }
    // Completes the newest request. It needs an earlier LoadSceneAsync by name, because last is
    // null until then; that is why the tests first run past the covered second.
    void Finish() {
        last->progress = 1;
        last->isDone = true;
    }
    std::vector<std::string> requested;
    Api::AsyncOperation last;
};

class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw::World::Reset();
        sw::time::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
        screen = MakeScreen("LoadingScreen");
        Frames(1);  // OnStart: registers with the hub, which hands over its services
        // Init comes after the frame in which the hub hands over its own services, so that the
        // manual loader is the one the screen ends up with.
        screen->Init(loader, nullptr, nullptr);
    }
    void TearDown() override {
        sw::World::Reset();
        Tarnvale::TarnvaleManager::ResetForTests();
    }
    // Builds the canvas with its two children and points the fixture's overlay and background at
    // them. A second call repoints both while screen stays on the first one, so Covered() would
    // then mix two screens.
    LoadingScreen* MakeScreen(const std::string& name) {
        sw::Node* root = sw::CreateObject(name);
        auto* canvas = sw::World::Get().CreateObject("Canvas", root);
        overlay = sw::World::Get().CreateObject("Overlay", canvas);
        background = sw::World::Get().CreateObject("Background", canvas);
        // All three start switched off, so whatever a test later finds on was switched on by the
        // screen.
        for (auto* o : {canvas, overlay, background}) o->SetOn(false);
        auto* s = root->Add<LoadingScreen>();
        s->_canvas.Reset(canvas);
        s->_blackOverlay.Reset(overlay);
        s->_background.Reset(background);
        return s;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) sw::World::Get().Step(1 / 60.);
    }
    // The overlay is a child of the canvas, so it shows when both switches are on; checking the
    // overlay alone would miss a hidden canvas.
    bool Covered() const { return overlay->on() && screen->_canvas->on(); }

    std::shared_ptr<ManualLoader> loader = std::make_shared<ManualLoader>();
    LoadingScreen* screen = nullptr;
    sw::Node* overlay = nullptr;
    sw::Node* background = nullptr;
};

TEST_F(LoadingScreenTest, RegistersItselfWithTheHubsHandler) {
    auto registered = Tarnvale::TarnvaleManager::LoadingScreenHandler()->LoadingScreen();
    ASSERT_NE(registered, nullptr);
    // The call goes through the object the hub returned, and the fixture's own canvas coming on
    // shows that it leads to this very screen.
    registered->ShowLoadingScreen();
    EXPECT_TRUE(screen->_canvas->on());
    EXPECT_EQ(LoadingScreen::Instance(), screen);
}

// Covered for 1 s, then while loading, then 0.5 s more, or 1 s more with an ad. No mediation
// handler exists here, so the ad step skips its show and the sequence still ends.
struct Covering {
    bool showAd;
    // The covered time after the load in frames: 30 for half a second, 60 for the full second with
    // an ad.
    int framesAfterLoad;
};
class CoveredLoad : public LoadingScreenTest, public ::testing::WithParamInterface<Covering> {};

TEST_P(CoveredLoad, CoversTheLoadForItsTimesAndThenUncovers) {
    screen->LoadSceneAndShowLoadingScreen("Menu", GetParam().showAd);
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(background->on());
    EXPECT_TRUE(screen->IsLoading());
    // The load is due at frame 60. Frame 57 is still short of it and frame 63 is past it, which
    // leaves three frames of slack on either side.
    Frames(57);
    EXPECT_TRUE(loader->requested.empty()) << "the load starts after one second";
    Frames(6);
    ASSERT_EQ(loader->requested, std::vector<std::string>{"Menu"});
    Frames(30);  // the load takes as long as it takes; the screen waits for it
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(background->on());
    loader->Finish();
    Frames(2);
    EXPECT_FLOAT_EQ(screen->Progress(), 100);
    EXPECT_FALSE(background->on()) << "the background goes once the scene is there";
    // A routine that waits for another resumes on the frame after it ends: a few frames of slack.
    Frames(GetParam().framesAfterLoad - 5);
    // Without an ad this is frame 27 after Finish, and with one frame 57, both just short of 30
    // and 60. The nine frames that follow lead to 36 and 66, where the cover must be gone.
    EXPECT_TRUE(Covered());
    Frames(9);
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(screen->IsLoading());
}

INSTANTIATE_TEST_SUITE_P(AdOrNot, CoveredLoad,
                         ::testing::Values(Covering{false, 30}, Covering{true, 60}),
                         [](const auto& p) { return p.param.showAd ? "WithAd" : "WithoutAd"; });

// Counts the log lines written since position from that equal text as a whole; a line that merely
// contains it does not count. Take from with sw::logcfg::Count() before the action under test.
std::size_t CountLines(std::size_t from, const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : sw::logcfg::Since(from)) n += line == text;
    return n;
}

TEST_F(LoadingScreenTest, AsksTheMediationHandlerForOneInterstitialAfterTheLoad) {
    // With a handler present but no interstitial ready, an attempt to show one leaves a log line,
    // and that line is what the test counts.
    sw::CreateObject("Ads")->Add<Drovan_MediationHandler>();
    const auto from = sw::logcfg::Count();
    screen->LoadSceneAndShowLoadingScreen("Menu", true);
    // Seventy frames go past the covered second, so the load has been requested and Finish has an
    // operation to complete.
    Frames(70);
    loader->Finish();
    EXPECT_EQ(CountLines(from, Mediation::Line::kInterstitialNotReady), 0u)
        << "not before the scene is there";
    // The sequence with an ad stays covered for 60 frames after the load; 80 reach past its end,
    // so a second attempt would be counted too.
    Frames(80);
    EXPECT_EQ(CountLines(from, Mediation::Line::kInterstitialNotReady), 1u);
    EXPECT_FALSE(screen->IsLoading());
}

TEST_F(LoadingScreenTest, IgnoresFurtherRequestsWhileASequenceRuns) {
    screen->LoadSceneAndShowLoadingScreen("Menu", false);
    Frames(10);
    // Both requests arrive ten frames into the first sequence. Had either been queued or merged,
    // the check 40 frames after the load would find it out: the ad would stretch the cover to 60
    // frames, and the fake load would run for three seconds.
    screen->LoadSceneAndShowLoadingScreen("Home", true);
    screen->ShowFakeLoadingScreen(3, false);
    Frames(60);
    loader->Finish();
    Frames(40);
    EXPECT_EQ(loader->requested, std::vector<std::string>{"Menu"});
    EXPECT_FALSE(screen->IsLoading());
    screen->LoadSceneAndShowLoadingScreen("Home", false);
    EXPECT_TRUE(screen->IsLoading()) << "a request after the end is taken again";
}

TEST_F(LoadingScreenTest, FakeLoadingLastsAtLeastASecondAndEndsAtFullProgress) {
    // Asks for 0.2 s, which is raised to one second. Half a second in, progress is therefore near
    // 50; with the requested time it would have been full at frame 12.
    screen->ShowFakeLoadingScreen(0.2f, false);
    Frames(30);
    EXPECT_GT(screen->Progress(), 40);
    EXPECT_LT(screen->Progress(), 60);
    // This makes 85 frames: 60 of progress and 25 of the half second that stays covered at 100.
    // Ten more reach frame 95, past the end at 90.
    Frames(30 + 25);
    EXPECT_TRUE(Covered());
    EXPECT_FLOAT_EQ(screen->Progress(), 100);
    Frames(10);
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_TRUE(loader->requested.empty());
}

TEST_F(LoadingScreenTest, LoadWithoutTheScreenShowsNothingAndStartsAtOnce) {
    screen->LoadSceneWithoutLoadingScreen("Menu");
    // No frame has been stepped since the call, so the request must have gone out inside it.
    EXPECT_EQ(loader->requested, std::vector<std::string>{"Menu"});
    EXPECT_FALSE(overlay->on());
    EXPECT_FALSE(screen->IsLoading());
}

TEST_F(LoadingScreenTest, ASecondScreenDestroysItselfAndTheFirstStaysRegistered) {
    // Taken before the second screen exists, so the last comparison shows that the hub still holds
    // the same entry and not a new one.
    auto registered = Tarnvale::TarnvaleManager::LoadingScreenHandler()->LoadingScreen();
    MakeScreen("SecondScreen");
    Frames(2);
    EXPECT_EQ(sw::Find("SecondScreen"), nullptr);
    EXPECT_EQ(LoadingScreen::Instance(), screen);
    EXPECT_EQ(Tarnvale::TarnvaleManager::LoadingScreenHandler()->LoadingScreen(), registered);
}

TEST_F(LoadingScreenTest, StoppedGameTimeHoldsTheSequence) {
    screen->LoadSceneAndShowLoadingScreen("Menu", false);
    sw::time::SetTimeScale(0);
    // Two seconds' worth of frames pass while game time stands still. None of it counts towards
    // the covered second, so after the scale returns to 1 the full 60 frames are still needed, and
    // 63 give the usual slack.
    Frames(120);
    EXPECT_TRUE(loader->requested.empty());
    sw::time::SetTimeScale(1);
    Frames(63);
    EXPECT_EQ(loader->requested.size(), 1u);
}

}  // namespace
