/*
 * Checks how load requests travel from the handler to the registered screen, and from there to the
 * ad, analytics and scene services. The recording fakes write into one shared log, so a single
 * list comparison proves both which calls were made and their order across services. The later
 * tests use the real scene loader, factory and screen behaviour, where effects show only after
 * frames have run.
 */
#include "framework/loading/loading.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "framework/ads/null_ads.h"
#include "framework/loading/loading_screen.h"
#include "service_fakes.h"

namespace {

using namespace Tarnvale::LoadingScreen::Api;
using fwtest::Calls;
using Tarnvale::Action;

// Inherits the null handler's behaviour for everything except the interstitial call.
class RecordingAdHandler : public Tarnvale::Ads::Api::NullAdHandler {
  public:
    explicit RecordingAdHandler(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    // Never calls back: a load that waited for the ad would never happen.
    void ShowInterstitialAd(Action, Action) override { calls->push_back("interstitial"); }
    std::shared_ptr<Calls> calls;
};

class RecordingSceneLoader : public NullSceneLoader {
  public:
    explicit RecordingSceneLoader(std::shared_ptr<Calls> log) : calls(std::move(log)) {}
    void LoadScene(const std::string& name, LoadMode mode) override {
        // Loading "Level" in Single mode is logged as "load:Level:Single"; a mode other than
        // Single is logged as Additive.
        calls->push_back("load:" + name + (mode == LoadMode::Single ? ":Single" : ":Additive"));
    }
    std::shared_ptr<Calls> calls;
};

// Stands for a registered screen and logs what reaches it instead of acting on it. The name
// prefixes each entry, so two screens can share a log and still be told apart.
class RecordingScreen : public NullLoadingScreen {
  public:
    RecordingScreen(std::string n, std::shared_ptr<Calls> log)
        : name(std::move(n)), calls(std::move(log)) {}
    // Only keeps the services it is handed, so a test can compare them with the fixture's own.
    // They stay null until the handler registers the screen.
    void Init(std::shared_ptr<ISceneLoader> l, AdHandlerPtr a, AnalyticsHandlerPtr h) override {
        loader = l, ad = a, analytics = h;
    }
    void LoadSceneWithoutLoadingScreen(const std::string& s) override {
        calls->push_back(name + ":without:" + s);
    }
    void LoadSceneAndShowLoadingScreen(const std::string& s, bool showAd) override {
        calls->push_back(name + ":show:" + s + (showAd ? ":ad" : ":no-ad"));
    }
    void ShowFakeLoadingScreen(float d, bool showAd) override {
        // The cast drops the fraction and keeps entries short: 3.0 gives "fake:3", where to_string
        // on the float would give "3.000000".
        calls->push_back(name + ":fake:" + std::to_string(int(d)) + (showAd ? ":ad" : ":no-ad"));
    }
    void ShowLoadingScreen() override { calls->push_back(name + ":show"); }
    void HideLoadingScreen() override { calls->push_back(name + ":hide"); }
    std::string name;
    std::shared_ptr<Calls> calls;
    std::shared_ptr<ISceneLoader> loader;
    AdHandlerPtr ad;
    AnalyticsHandlerPtr analytics;
};

class Loading : public fwtest::FrameworkTest {
  protected:
    std::shared_ptr<RecordingSceneLoader> loader = std::make_shared<RecordingSceneLoader>(calls);
    std::shared_ptr<RecordingAdHandler> ad = std::make_shared<RecordingAdHandler>(calls);
    std::shared_ptr<fwtest::RecordingAnalytics> analytics =
        std::make_shared<fwtest::RecordingAnalytics>(calls);
    // Must stay below the three services, because members are initialised in declaration order and
    // this one copies their pointers. It starts without a screen, so each test registers the one
    // it needs.
    LoadingScreenHandler handler{loader, ad, analytics};
};

// One load request, made through the handler's interface; name becomes the test's suffix.
struct NullScreenRequest {
    const char* name;
    std::function<void(ILoadingScreenHandler&)> call;
};

class ThroughNullScreen : public Loading,
                          public ::testing::WithParamInterface<NullScreenRequest> {};

TEST_P(ThroughNullScreen, RequestsAnInterstitialReportsTheScreenAndLoadsAtOnce) {
    handler.SetLoadingScreenInstance(std::make_shared<NullLoadingScreen>());
    GetParam().call(handler);
    // The same list holds for all three requests, so the null screen ignores the showAd flag:
    // passing false still asks for an interstitial. The load is logged although the fake ad never
    // reports back.
    EXPECT_EQ(*calls, (Calls{"interstitial", "screen:Level", "load:Level:Single"}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryLoad, ThroughNullScreen,
    ::testing::Values(
        NullScreenRequest{"Without", [](auto& h) { h.LoadSceneWithoutLoadingScreen("Level"); }},
        NullScreenRequest{"ShowNoAd",
                          [](auto& h) { h.LoadSceneAndShowLoadingScreen("Level", false); }},
        NullScreenRequest{"ShowWithAd",
                          [](auto& h) { h.LoadSceneAndShowLoadingScreen("Level", true); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Loading, NullScreenShowsAndHidesNothing) {
    handler.SetLoadingScreenInstance(std::make_shared<NullLoadingScreen>());
    // Unlike the load requests, a fake screen with showAd set to true asks for no ad here, which
    // is why the log stays empty.
    handler.ShowFakeLoadingScreen(2, true);
    handler.ShowLoadingScreen();
    handler.HideLoadingScreen();
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(handler.Progress(), 0);
    EXPECT_EQ(handler.LoadingScreen()->Progress(), 0);
}

TEST_F(Loading, TheLastRegisteredScreenGetsEveryRequestAndTheFirstKeepsItsServices) {
    auto a = std::make_shared<RecordingScreen>("a", calls);
    auto b = std::make_shared<RecordingScreen>("b", calls);
    handler.SetLoadingScreenInstance(a);
    // Registering a screen is what calls its Init, so the services are present right after the
    // setter returns.
    EXPECT_EQ(a->loader, loader);
    EXPECT_EQ(a->ad, ad);
    EXPECT_EQ(a->analytics, analytics);
    handler.SetLoadingScreenInstance(b);
    EXPECT_EQ(handler.LoadingScreen(), b);

    handler.LoadSceneWithoutLoadingScreen("X");
    handler.LoadSceneAndShowLoadingScreen("Y", true);
    handler.ShowFakeLoadingScreen(3, false);
    handler.ShowLoadingScreen();
    handler.HideLoadingScreen();
    // The exact list also proves that the replaced screen got nothing, as its entries would begin
    // with "a:".
    EXPECT_EQ(*calls, (Calls{"b:without:X", "b:show:Y:ad", "b:fake:3:no-ad", "b:show", "b:hide"}));
    EXPECT_EQ(a->loader, loader);
    EXPECT_EQ(b->ad, ad);
}

TEST_F(Loading, RefusesAMissingScreenAndRequestsBeforeOne) {
    // The refused null leaves the handler without a screen, so the request on the next line still
    // has nowhere to go and fails with a different exception.
    EXPECT_THROW(handler.SetLoadingScreenInstance(nullptr), Tarnvale::ArgumentNullException);
    EXPECT_THROW(handler.LoadSceneWithoutLoadingScreen("X"), Tarnvale::NullReferenceException);
}

TEST_F(Loading, NullSceneLoaderLoadsNothingAndNamesItself) {
    // A known active scene is needed first; otherwise a null loader that did load something could
    // go unnoticed.
    ASSERT_EQ(sw::scenes::LoadNow("Home"), "");
    NullSceneLoader null;
    null.LoadScene("Startup", LoadMode::Single);
    Frames(1);
    EXPECT_EQ(sw::scenes::ActiveName(), "Home");
    EXPECT_EQ(null.LoadedLevelName(), "NullSceneLoader");
    EXPECT_EQ(null.LoadedLevelIndex(), 0);
    EXPECT_EQ(null.LevelCount(), 0);
    // The returned operation is already done without a frame having run, so code that waits on it
    // does not hang.
    EXPECT_TRUE(null.LoadSceneAsync("Startup", LoadMode::Single)->isDone);
    EXPECT_TRUE(null.LoadSceneAsync(1, LoadMode::Additive)->isDone);
}

TEST_F(Loading, SceneLoaderDrivesTheEngine) {
    SceneLoader engine;
    engine.LoadScene("Home", LoadMode::Single);
    // A requested load has taken effect only after a frame, so the active scene is read after it.
    Frames(1);
    EXPECT_EQ(engine.LoadedLevelName(), "Home");
    EXPECT_EQ(engine.LoadedLevelIndex(), 1);
    // Scene 0 is added next to Home: the count rises to 2 while Home stays the active scene.
    engine.LoadScene(0, LoadMode::Additive);
    Frames(1);
    EXPECT_EQ(engine.LevelCount(), 2);
    EXPECT_EQ(engine.LoadedLevelName(), "Home");

    // Single mode replaces both loaded scenes, taking the count from 2 back to 1. The operation is
    // still pending right after the call and is done once two frames have run.
    auto pending = engine.LoadSceneAsync("Startup", LoadMode::Single);
    EXPECT_FALSE(pending->isDone);
    Frames(2);
    EXPECT_TRUE(pending->isDone);
    EXPECT_EQ(engine.LoadedLevelName(), "Startup");
    EXPECT_EQ(engine.LevelCount(), 1);
}

}  // namespace

TEST_F(Loading, FactoryBuildsTheRealScreenOnItsOwnObjectAndFallsBackToTheNullOne) {
    const LoadingScreenFactory factory;
    // The lookup is case-sensitive: "Default" falls back to the null screen, while "default" below
    // builds the real one.
    for (const char* id : {"nullloadingscreen", "Default", "nosuchscreen"}) {
        auto screen = factory.GetService(std::string(id), {});
        // typeid on a reference to a polymorphic object gives its dynamic type, and comparing
        // type_index values demands exactly that type, where a dynamic_cast would also accept
        // subclasses.
        const auto& made = *screen;
        EXPECT_EQ(std::type_index(typeid(made)), std::type_index(typeid(NullLoadingScreen))) << id;
    }
    // The fallbacks must not leave an engine object behind; the count becomes 1 only after the
    // real screen is built.
    EXPECT_EQ(CountNamed("LoadingScreen"), 0);
    // Arguments that match no constructor are an error and do not fall back to the null screen.
    EXPECT_THROW(factory.Get(std::string("LoadingScreen"), {std::any(1)}),
                 Tarnvale::MissingMethodException);

    auto real = factory.GetService(std::string("default"), {});
    EXPECT_EQ(CountNamed("LoadingScreen"), 1);
    const auto* behaviour = Tarnvale::LoadingScreen::Impl::LoadingScreen::Instance();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->node().name(), "LoadingScreen");
    EXPECT_EQ(dynamic_cast<NullLoadingScreen*>(real.get()), nullptr);
    EXPECT_EQ(real->Progress(), 0);

    // Like a screen placed in a scene, it registers itself with the hub once it starts.
    Frames(1);
    auto registered = Tarnvale::TarnvaleManager::LoadingScreenHandler()->LoadingScreen();
    EXPECT_EQ(dynamic_cast<NullLoadingScreen*>(registered.get()), nullptr);
}

// The handler hands out the registered screen itself, not something standing in for it; once
// its object is gone a null screen holds the place, so requests never reach a gone screen.
TEST_F(Loading, TheRegisteredScreenIsTheBehaviourAndANullOneTakesOverWhenItGoes) {
    using Tarnvale::LoadingScreen::Impl::LoadingScreen;
    // The engine object owns the behaviour, so this raw pointer must not be used after the Destroy
    // below.
    auto* screen = sw::CreateObject("Loading")->Add<LoadingScreen>();
    Frames(1);
    auto hub = Tarnvale::TarnvaleManager::LoadingScreenHandler();
    EXPECT_EQ(hub->LoadingScreen().get(), static_cast<ILoadingScreen*>(screen));

    sw::Destroy(&screen->node());
    // Lets the destruction run its course before the hub is asked for its screen again.
    Frames(1);
    auto now = hub->LoadingScreen();
    ASSERT_NE(dynamic_cast<NullLoadingScreen*>(now.get()), nullptr);
    hub->ShowLoadingScreen();  // reaches the null screen: nothing happens, nothing breaks
    EXPECT_EQ(CountNamed("Loading"), 0);
}
